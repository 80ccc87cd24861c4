// How a chart is laid out in its area before it is painted: the plot, the
// title, the legend, the axes' labels and ticks, the texts above the plot
// and the note below it. Only the chart module uses it.
#pragma once

#include <QFont>
#include <QRectF>
#include <QStringList>

#include <vector>

#include "platform/chart.h"

namespace qv::chart_layout {

constexpr double kMargin = 8.0;
constexpr double kTick = 4.0;
constexpr double kGap = 4.0;
constexpr double kSwatch = 22.0;

struct Layout {
    QRectF area;
    QRectF plot;
    QRectF titleBox;
    QRectF legendBox;
    std::vector<double> xTicks, yTicks;  // numeric axes only
    int xEvery = 1;                       // category axes: every n-th label shown
    int yEvery = 1;
    bool xVertical = false;               // x category labels turned upright
    double xLabelHeight = 0.0;
    double yLabelWidth = 0.0;
    // Rows above the plot for the markers' labels and the top labels, which
    // so never lie over the lines, and where each of them stands (markers
    // first; empty: not shown).
    int markerRows = 0;
    std::vector<QRectF> topBoxes;
    QRectF spareRow;
    // The side axis's category labels as drawn: whole, shortened or in
    // their short forms, and the note below the plot that gives the short
    // ones whole.
    QStringList yLabels;
    // The x axis's category labels as drawn: whole or in their short forms
    // (those are noted too, for the caller to give beside the chart).
    QStringList xLabels;
    QStringList noted;
    QStringList noteLines;
    QRectF noteBox;
    double bottom = 0.0;  // the lowest the axes' texts reach
};

// The layout of `chart` in `area`, with as many rows above the plot as its
// texts need.
Layout computeLayout(const Chart& chart, const QRectF& area);

QFont titleFont();
// The title: up to three lines.
QStringList titleLines(const QString& title, double width);
// A legend entry: up to two lines beside its swatch where texts are to be
// whole, else one.
QStringList legendLines(const Chart& chart, const QString& text, double width);

}  // namespace qv::chart_layout
