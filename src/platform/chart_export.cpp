/*
 * Paints a chart into memory, as an image or a PDF page, and hands the finished bytes to
 * writeFileBytes in one call. The PNG path runs through renderChart and writePngImage, where a
 * null image carries a refused size or failed allocation on as false. Encoding completes before
 * the target path is touched, so an encoding failure writes nothing.
 */
#include "platform/chart_export.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>


#include "platform/file_edge.h"

namespace qv {
namespace {

// The page is laid out in pixels of 96 to the inch, as on the screen, so
// that the texts and lines keep the sizes they have in the window.
constexpr int kPdfResolution = 96;

}  // namespace

QImage renderChart(const Chart& chart, QSize size) {
    // At the limit, 16384 by 16384 pixels of 4 bytes already take 1 GiB.
    if (size.width() < 1 || size.height() < 1 || size.width() > kMaxChartSide || size.height() > kMaxChartSide)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), chart);
    painter.end();
    return image;
}

bool writeChartPng(const QString& path, const Chart& chart, QSize size) {
    return writePngImage(path, renderChart(chart, size));
}

bool writePngImage(const QString& path, const QImage& image) {
    if (image.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
    buffer.close();
    return writeFileBytes(path, bytes);
}

bool writeChartPdf(const QString& path, const Chart& chart) {
    QByteArray bytes;
    {
        // This scope destroys painter, writer and buffer, in that order, before `bytes` is read.
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) return false;
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quorvane"));
        writer.setTitle(chart.title);
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        // The origin is the margins' corner: 277 by 190 mm at 96 to the inch gives about 1047 by
        // 718 pixels.
        paint(painter, QRectF(0, 0, writer.width(), writer.height()), chart);
        if (!painter.end()) return false;
    }
    if (!bytes.startsWith("%PDF-")) return false;
    return writeFileBytes(path, bytes);
}

}  // namespace qv
