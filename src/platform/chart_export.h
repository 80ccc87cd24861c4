// Charts written to files: a PNG picture and a one-page PDF document, both
// painted by the same code as the window. A file is replaced atomically, as
// the list files are; a failure returns false and leaves any older file as
// it was.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "platform/chart.h"

namespace qv {

// The largest picture side accepted, in pixels.
constexpr int kMaxChartSide = 16384;

// The chart painted on a white picture of `size`; a null image for a size
// that is empty or beyond kMaxChartSide, or when memory runs out.
QImage renderChart(const Chart& chart, QSize size);

// `path` is the file name as a file dialog gives it.
bool writeChartPng(const QString& path, const Chart& chart, QSize size);
// A picture already painted (renderChart), as PNG; false for a null one.
bool writePngImage(const QString& path, const QImage& image);

// An A4 page in landscape with the chart filling it inside the margins.
bool writeChartPdf(const QString& path, const Chart& chart);

}  // namespace qv
