/*
 * Keeps the painted chart as a picture that setChart drops and paintEvent rebuilds when it is
 * missing or no longer fits the widget, and looks tool tips up in the same rectangle as the
 * painting uses, so that they match what is drawn.
 */
#include "platform/chart_view.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace qv {

ChartView::ChartView(const QString& objectName, QWidget* parent) : QWidget(parent) {
    setObjectName(objectName);
    // The chart fills its whole rectangle: nothing behind it to paint first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::setChart(Chart chart) {
    chart_ = std::move(chart);
    picture_ = QImage();
    update();
}

bool ChartView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = chartToolTip(chart_, QRectF(rect()), help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void ChartView::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // At a ratio of 1.5 a 480 by 320 widget gets 720 by 480 pixels; the picture carries the ratio,
    // so painting stays in widget units.
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    // A null picture measures 0 by 0 and so differs from a widget of some size.
    if (picture_.size() != pixels || picture_.devicePixelRatio() != ratio) {
        picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        if (!picture_.isNull()) {
            picture_.setDevicePixelRatio(ratio);
            QPainter painter(&picture_);
            paint(painter, QRectF(rect()), chart_);
        }
    }
    QPainter painter(this);
    if (picture_.isNull()) {  // no memory for the picture: paint directly
        paint(painter, QRectF(rect()), chart_);
        return;
    }
    painter.drawImage(QPointF(0, 0), picture_);
}

}  // namespace qv
