// The small plot beside the function field: the function over the values
// that the alternatives give its criterion, the band 0..100 tinted, each
// alternatives' value a dot (red where its preference leaves 0..100), and
// under it the count of such values. The numbers are the evaluator's, as the
// methods compute them (analysis/function_preview.h).
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "analysis/function_preview.h"
#include "platform/chart_view.h"

namespace qv {

class FunctionPlot : public QWidget {
    Q_OBJECT
public:
    FunctionPlot(const char* name, QWidget* parent);

    // Draws `function` (CP1251) at `values`; an empty function clears the plot.
    void ShowFunction(const std::string& function, std::vector<double> values);
    // No function to show (no criterion, or one with nominal values).
    void Clear();

    const FunctionPreview& Preview() const { return preview_; }
    ChartView* View() const { return chart_; }
    QLabel* Note() const { return note_; }

    // Runs whenever the plot comes into view (its page is turned to), so
    // that it follows what changed on the other pages meanwhile.
    std::function<void()> OnShow;

    // The curve is sampled at most this many times, whatever the width.
    static constexpr int kCurveSamples = 120;
    // A longer function text is not drawn.
    static constexpr std::size_t kLongestPlotted = 4000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    FunctionPreview preview_;
    ChartView* chart_;
    QLabel* note_;
};

// "1 значение", "3 значения", "5 значений" ... with `count` in front.
QString valuesCount(int count);

}  // namespace qv
