// A widget that shows a chart and repaints whenever it is given a new one.
// The chart is painted once per chart and size into a picture kept for the
// next paint event: a chart of thousands of series costs a tenth of a second
// to paint, and windows passing over it must not wait for that.
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/chart.h"

namespace qv {

class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(const QString& objectName, QWidget* parent = nullptr);

    void setChart(Chart chart);
    const Chart& chart() const { return chart_; }

    QSize sizeHint() const override { return {480, 320}; }
    QSize minimumSizeHint() const override { return {200, 140}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole text of a shortened title, legend entry or label.
    bool event(QEvent* event) override;

private:
    Chart chart_;
    QImage picture_;  // null: to be painted
};

}  // namespace qv
