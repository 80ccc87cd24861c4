#include "platform/chart_view.h"

#include <QPainter>

namespace qv {

ChartView::ChartView(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    // The chart fills its whole rectangle: nothing behind it to paint first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::setChart(Chart chart) {
    chart_ = std::move(chart);
    update();
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), chart_);
}

}  // namespace qv
