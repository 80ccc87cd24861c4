/*
 * Turns a chart into file bytes in memory and hands them to writeBytes as the last step, so a
 * failure in painting or encoding ends before the disk is touched. A PNG goes through renderChart
 * and writePngImage, which also takes a picture painted beforehand; a PDF is painted straight onto
 * a page writer. Both routes call the same paint function, each with its own device and rectangle.
 */
#include "platform/chart_export.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <string>
#include <string_view>

#include "files/listfile.h"

namespace qv {
namespace {

// The chart is painted into memory first: only a complete file replaces
// the old one.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty() || bytes.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(path);
    return writeFileReplacing(std::string(name.constData(), static_cast<std::size_t>(name.size())),
                              std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The page is laid out in pixels of 96 to the inch, as on the screen, so
// that the texts and lines keep the sizes they have in the window.
constexpr int kPdfResolution = 96;

}  // namespace

QImage renderChart(const Chart& chart, QSize size) {
    // Checked before allocating: 16384 by 16384 at four bytes a pixel is already 1 GiB.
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
    return writeBytes(path, bytes);
}

bool writeChartPdf(const QString& path, const Chart& chart) {
    QByteArray bytes;
    {
        // These objects end with the block, the buffer last, so nothing writes to the bytes any
        // more when they are examined.
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly)) return false;
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quorvane"));
        writer.setTitle(chart.title);
        writer.setResolution(kPdfResolution);
        // Less the margins, 277 by 190 mm remain: about 1047 by 718 units at 96 to the inch.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        paint(painter, QRectF(0, 0, writer.width(), writer.height()), chart);
        // The end of the document is written only here.
        if (!painter.end()) return false;
    }
    if (!bytes.startsWith("%PDF-")) return false;
    return writeBytes(path, bytes);
}

}  // namespace qv
