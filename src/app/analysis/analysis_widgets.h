// What the pages of the analysis window are built with: named widgets,
// wrapping labels, sortable table views, rows of saving buttons, scrolled
// pages, and the progress window over a long write.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QTableView>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/result_windows.h"
#include "platform/chart.h"

namespace qv {

class AnalysisTableModel;

namespace analysis_parts {

inline QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label whose lines wrap, and whose least height is what its text needs
// at its present width: a layout (or a splitter) then never gives it less
// and lays the next widget over its last lines.
QLabel* wrappedLabel(const QString& text, const char* name, QWidget* parent);

// A table view over a model, sorted by any column through the proxy.
QTableView* tableView(AnalysisTableModel* model, const char* name, bool sortable, QWidget* parent);

struct ExportButton {
    const char* name;
    const char* caption;
    std::function<void()> action;
};

// The row of saving buttons at the foot of a page.
QHBoxLayout* exportRow(QWidget* parent, const std::vector<ExportButton>& buttons);

// A page inside a scroll area: on a small screen the window stays within
// it and the page scrolls instead of pushing the buttons off the screen.
QScrollArea* scrolled(QWidget* page);

// Charts that share a page with others keep at least this height, so that a
// small window scrolls the page rather than squeezing them.
constexpr int kLeastChartHeight = 170;

// A chart of more points than this takes longer than a moment to write:
// the progress window shows meanwhile.
constexpr std::size_t kDenseChartPoints = 20000;

std::size_t pointsOf(const Chart& chart);

// The progress window over a long write, as a method run shows it; the
// window's own events are processed once the bar moves.
class ExportProgress {
public:
    ExportProgress(TCalcBox* box, int steps);
    void step();
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

private:
    TCalcBox* box_;
};

constexpr int kCoefficientSteps = 1000;  // the slider's positions: 0,001 apart

// CP1251 lines as one text.
QString joinLines(const std::vector<std::string>& lines);

}  // namespace analysis_parts
}  // namespace qv
