// Charts drawn with QPainter: a chart is plain data (axes, series, markers,
// labels, a legend), and one paint function draws it onto any paint device,
// so the same code paints a window, a PNG image and a PDF page.
//
// Texts of a chart are QString: a chart lives in the window layer, and the
// core's CP1251 texts reach it through toQString (platform/text_edge.h).
// Numbers on the axes are written as the program writes numbers (floatToStr,
// the user's decimal separator).
//
// Example, the coefficient chart: one straight line per alternative over
// x in [0, 1], the upper envelope bold, a marker at the current value.
//
//   Chart c;
//   c.title = QStringLiteral("Оценки по критерию Гурвица");
//   c.x = {QStringLiteral("Коэффициент"), 0.0, 1.0};
//   c.y = {QStringLiteral("Оценка"), 0.0, 1.0};
//   for (int i = 0; i < n; ++i)
//       c.lines.push_back({{{0.0, max[i]}, {1.0, min[i]}}, i});
//   c.lines.push_back({envelopePoints, ChartBlack, Emphasis::Bold});
//   c.markers.push_back({0.3, QStringLiteral("0,3")});
//   c.pointLabels.push_back({{0.42, 0.61}, QStringLiteral("0,42")});
//   c.legend.push_back({QStringLiteral("Огибающая"), ChartBlack, Emphasis::Bold});
//   chartView->setChart(std::move(c));
//
// Categories: an axis with `categories` places category k at position k
// (from left to right across, from top to bottom up the side), so that a
// line's point {k, value} or bars[k] belongs to categories[k].
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

class QPainter;

namespace qv {

// The fixed palette: distinct colours that stay apart in print as well.
// Any int is a valid colour index (taken modulo the palette's size).
enum ChartColour : int {
    ChartBlue, ChartOrange, ChartGreen, ChartRed, ChartPurple,
    ChartBrown, ChartPink, ChartOlive, ChartCyan, ChartGrey, ChartBlack,
    ChartPaletteSize
};
QColor chartColour(int index);

// How a series stands out: normal, bold (highlighted) or faint (one of many
// in the background).
enum class Emphasis { Normal, Bold, Faint };

struct ChartAxis {
    QString title;
    double min = 0.0;  // the range shown; unused on a category axis
    double max = 1.0;
    QStringList categories;  // non-empty: a category axis
    // Short forms of the categories (one for each, e.g. their numbers "7."):
    // in print (Chart::wholeTexts), a category of the side axis too long for
    // its place beside the plot shows its short form there, and a note below
    // the plot gives it whole ("7. the whole name"); where the categories
    // across do not all fit side by side whole, they show their short forms,
    // and the caller gives them whole beside the chart (chartNoteEntries).
    QStringList keys;
    bool isCategory() const { return !categories.isEmpty(); }
};

// A polyline through points in axis values, drawn in one stroke.
// A point with a coordinate that is not finite breaks the line there.
struct ChartLine {
    std::vector<QPointF> points;
    int colour = ChartBlue;
    Emphasis emphasis = Emphasis::Normal;
};

// A vertical bar from 0 to `value` at x category k (the k-th bar).
struct ChartBar {
    double value = 0.0;
    int colour = ChartBlue;
};

// A horizontal row at y category k (the k-th row): separate runs
// [from, to] of x values filled, and optionally the current x value marked.
// A run of one value (from == to) is still drawn a few pixels wide.
struct ChartIntervalRow {
    std::vector<std::pair<double, double>> runs;
    double current = std::numeric_limits<double>::quiet_NaN();  // NaN: none
    int colour = ChartBlue;
};

// A vertical line across the plot at x, with an optional label at its top.
struct ChartMarker {
    double x = 0.0;
    QString label;
    int colour = ChartRed;
    bool dashed = false;
};

// A text above the plot at an x value, with a short tick on the plot's top
// edge (where the optimum changes, say). Texts that would overlap each
// other or the markers' labels stand in further rows above: none lies over
// the plot's lines or over another text.
struct ChartTopLabel {
    double x = 0.0;
    QString text;
    int colour = ChartBlack;
};

// A dot at a point with a text beside it.
struct ChartPointLabel {
    QPointF at;
    QString text;
    int colour = ChartBlack;
};

// A horizontal band across the plot from y value `from` to `to`, tinted in
// a light shade of its colour behind everything else.
struct ChartBand {
    double from = 0.0;
    double to = 1.0;
    int colour = ChartGreen;
};

struct ChartLegendEntry {
    QString text;
    int colour = ChartBlue;
    Emphasis emphasis = Emphasis::Normal;
};

struct Chart {
    QString title;
    ChartAxis x;
    ChartAxis y;
    std::vector<ChartLine> lines;  // drawn faint first, then normal, then bold
    std::vector<ChartBar> bars;
    std::vector<ChartIntervalRow> rows;
    std::vector<ChartMarker> markers;
    std::vector<ChartPointLabel> pointLabels;
    std::vector<ChartTopLabel> topLabels;
    std::vector<ChartBand> bands;
    std::vector<ChartLegendEntry> legend;  // drawn to the right of the plot
    // For print and files, where no tool tip shows a shortened text: legend
    // entries too long for their column go on a second line instead of
    // ending in "…".
    bool wholeTexts = false;
    // Where texts are whole: whether the note of the categories given in
    // their short forms (ChartAxis::keys) stands below the plot, or the
    // caller sets it beside the chart itself (chartNoteEntries), as a
    // document does where it may run on over a page.
    bool noteInside = true;
    // One more row above the plot kept empty, for the label of a marker
    // painted over the chart later (spareRowRect), which so lies over no
    // line and no other text.
    bool spareTopRow = false;
};

// ---- geometry -----------------------------------------------------------

// Tick values inside [lo, hi] (either order) on a 1-2-5 step (1, 2 or 5 times
// a power of ten), the smallest such step that keeps their number within
// `maxCount`, and always at least two ticks (with a maxCount below 6 a finer
// step may then exceed it). Equal ends give that one value, a range narrower
// than the last places of its ends gives its ends, and a range with an end
// that is not finite gives none.
std::vector<double> niceTicks(double lo, double hi, int maxCount = 8);

// The range an axis shows: its min and max in order; categories 0..n-1 with
// half a category's room on each side; a single value widened around it;
// a range with an end that is not finite replaced by 0..1.
std::pair<double, double> axisRange(const ChartAxis& axis);

// The linear mapping of values v0..v1 onto pixels p0..p1 and back. Pixels
// stay within a bounded band around the plot, whatever the value.
struct ValueMapping {
    double v0 = 0.0, v1 = 1.0;
    double p0 = 0.0, p1 = 1.0;
    double toPixel(double value) const;
    double toValue(double pixel) const;
};

// The plot rectangle inside `area`: what is left after the title, the tick
// labels, the axis titles and the legend.
QRectF plotRect(const Chart& chart, const QRectF& area);

// Where the markers' labels and then the top labels (in their orders)
// stand in a chart painted into `area`; an empty rectangle for one not
// shown (outside the plot's range, or with no room left above the plot).
std::vector<QRectF> topLabelBoxes(const Chart& chart, const QRectF& area);

// The row above the plot that Chart::spareTopRow keeps empty, across the
// area; an empty rectangle where the chart keeps none.
QRectF spareRowRect(const Chart& chart, const QRectF& area);

// The height of the note below the plot of a chart painted `width` pixels
// wide: the categories of the side axis that print in their short forms
// (ChartAxis::keys), given whole; 0 where there is none. A caller that
// chooses the chart's height adds it, so that the plot keeps its room.
double chartNoteHeight(const Chart& chart, double width);

// The categories of the side axis that a chart painted `width` pixels wide
// prints in their short forms (ChartAxis::keys), each whole, in order.
QStringList chartNoteEntries(const Chart& chart, double width);

// The mappings of the x values onto the plot's columns (left to right) and
// of the y values onto its rows (bottom to top; a category axis from top to
// bottom).
ValueMapping xMapping(const Chart& chart, const QRectF& plot);
ValueMapping yMapping(const Chart& chart, const QRectF& plot);

// The whole text under `at` where the chart painted into `area` may show
// it shortened: the title, a legend entry, a category label, an axis title;
// empty elsewhere.
QString chartToolTip(const Chart& chart, const QRectF& area, const QPointF& at);

// A number as an axis writes it: the program's notation, 15 digits at most.
QString tickLabel(double value);

// The font of the charts' texts.
QFont chartFont();

// ---- painting -----------------------------------------------------------

// Draws the whole chart into `area` on a white ground.
void paint(QPainter& painter, const QRectF& area, const Chart& chart);

}  // namespace qv
