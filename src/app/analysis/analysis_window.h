// Room app/analysis: the decision analysis window, one file per page (the
// summary, the coefficient, the importance, the profiles) with the tables,
// charts and texts they show. It uses the core's decision analysis, the
// charts and controls of platform/, and the main window's progress window.
//
// The decision analysis window: how the alternatives rank, how much the
// recommendation depends on the Hurwicz coefficient, on each criterion's
// importance and on the conversion, with charts and tables that can be
// saved (shown with exec(), modal). It shows one analysis computed before it opens and changes nothing
// in the lists; a what-if of an importance is tried inside the window only.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

#include "analysis/robustness.h"
#include "app/analysis/analysis_tables.h"
#include "platform/chart.h"
#include "platform/chart_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSlider;
class QTabWidget;
class QTableView;

namespace qv {

class FileDialog;
class TCalcBox;

// A chart with one more marker painted over the kept picture, so that moving
// the marker does not repaint thousands of lines.
class MarkedChartView : public ChartView {
public:
    using ChartView::ChartView;
    void setMarker(std::optional<ChartMarker> marker);
    const std::optional<ChartMarker>& marker() const { return marker_; }
    // The chart with the marker in it, as a file shows it.
    Chart markedChart() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ChartMarker> marker_;
};

class TAnalysisWindow : public QDialog {
public:
    // `primaryMarkMissing`: the considered alternatives come from a
    // primary-analysis text that no completed run stands behind.
    TAnalysisWindow(DecisionAnalysis analysis, bool primaryMarkMissing, QWidget* parent = nullptr);

    const DecisionAnalysis& analysis() const { return analysis_; }

    // The size of a saved PNG picture.
    static QSize pictureSize() { return {1400, 900}; }

    // The names of the lists' files, named at the head of every table saved.
    void setListNames(QString criteria, QString alternatives);
    // The progress window shown while a large chart is written.
    void setProgressWindow(TCalcBox* box) { progress_ = box; }
    // "Применить коэффициент": the coefficient as typed in the window's
    // field, for the calculation page. Without it the button is hidden.
    std::function<void(const QString&)> OnApplyCoefficient;

    // The lines that name what a saved table was computed from (CP1251).
    std::vector<std::vector<std::string>> exportContext() const;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSummaryPage();
    QWidget* buildCoefficientPage();
    QWidget* buildImportancePage();
    QWidget* buildProfilePage();

    // Opens within the screen's available area at the size last left.
    void fitToScreen();

    // The coefficient page: another coefficient tried inside the window,
    // the intervals selected in the table highlighted.
    void tryCoefficient(double coefficient);
    void updateCoefficientChart();
    std::vector<int> selectedIntervalOrdinals() const;

    // The importance page: for a chosen alternative that is not optimal,
    // the importances that would make it optimal.
    void chooseTargetAlternative(int index);

    // The what-if: another criterion chosen, another importance tried.
    void chooseWhatIfCriterion(int criterion);
    void tryImportance(int importance);
    void updateProfiles();

    // Saving through the dialogs; a failed write says so.
    void saveChart(const Chart& chart, const QString& baseName, bool pdf);
    // `shownIn`: the view whose order the rows are written in.
    void saveTable(const AnalysisTable& table, const QString& baseName, const QTableView* shownIn = nullptr);
    bool askFileName(FileDialog* dialog, const QString& baseName);

    DecisionAnalysis analysis_;
    bool primaryMarkMissing_;

    QTabWidget* pages_ = nullptr;
    AnalysisTableModel* coefficientModel_ = nullptr;
    QTableView* coefficientView_ = nullptr;
    MarkedChartView* coefficientChart_ = nullptr;
    QSlider* coefficientSlider_ = nullptr;
    QLineEdit* coefficientField_ = nullptr;
    QLabel* coefficientTry_ = nullptr;
    std::optional<double> triedCoefficient_;
    bool everyInterval_ = false;  // the table shows every interval, not the folded rows
    QComboBox* targetAlternative_ = nullptr;
    AnalysisTableModel* targetModel_ = nullptr;
    QLabel* targetSummary_ = nullptr;
    QTableView* targetView_ = nullptr;
    QString criteriaList_, alternativesList_;
    TCalcBox* progress_ = nullptr;
    QComboBox* whatIfCriterion_ = nullptr;
    QSlider* whatIfSlider_ = nullptr;
    QLabel* whatIfValue_ = nullptr;
    QLabel* whatIfOptimum_ = nullptr;
    MarkedChartView* whatIfChart_ = nullptr;
    std::vector<double> sweep_;  // of the chosen criterion
    int whatIfCriterionIndex_ = 0;
    QListWidget* profileList_ = nullptr;
    ChartView* profileChart_ = nullptr;

    FileDialog* pngDialog_ = nullptr;
    FileDialog* pdfDialog_ = nullptr;
    FileDialog* csvDialog_ = nullptr;
};

}  // namespace qv
