#include "platform/chart.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include "platform/chart_layout.h"
#include "platform/fonts.h"
#include "platform/text_edge.h"
#include "runtime/numbers.h"

namespace qv {

QColor chartColour(int index) {
    static const std::array<QColor, ChartPaletteSize> palette = {
        QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44),   QColor(214, 39, 40),
        QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194), QColor(188, 189, 34),
        QColor(23, 190, 207),  QColor(127, 127, 127), QColor(0, 0, 0)};
    const int n = static_cast<int>(palette.size());
    // C++ gives a remainder the sign of the dividend, so the second step lifts negative indices
    // into the palette: with 11 colours, 12 gives 1 and -1 gives 10.
    return palette[static_cast<std::size_t>(((index % n) + n) % n)];
}

// Layout, painting and tool tips all measure with this font. Another font in one of them would
// shift the texts against the room reserved for them.
QFont chartFont() { return dialogFont(); }

QString tickLabel(double value) { return toQString(floatToStr(value)); }

// ---- ticks and mappings ---------------------------------------------------

namespace {

// Multiples of the step mantissa * 10^exponent inside [lo, hi]; empty when
// there would be more than `limit`. Each is formed as an integer times or
// divided by an exact power of ten, so that 0,6 is the double nearest 0.6
// and not 3 * 0.2.
std::vector<double> multiplesInside(double lo, double hi, double mantissa, int exponent, int limit) {
    // Powers of ten up to 10^22 are exact doubles, while 10^-1 is not, so a negative exponent
    // divides by the positive power: the third multiple of 0.2 is 6 / 10.
    const double power = std::pow(10.0, std::abs(exponent));
    const double step = exponent < 0 ? mantissa / power : mantissa * power;
    // At the extremes of the double range the power overflows, and the step becomes zero or
    // infinite. No multiples can be counted then, and the caller tries another step.
    if (!std::isfinite(step) || !(step > 0.0)) return {};
    // The slack keeps a tick that rounding puts just outside the range: 0.3 / 0.1 comes out
    // slightly below 3, and a plain floor would lose the tick at 0.3.
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    // This test also keeps the count small enough for the conversion to int below.
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > limit) return {};
    std::vector<double> ticks;
    const int count = last >= first ? static_cast<int>(last - first) + 1 : 0;
    for (int i = 0; i < count; ++i) {
        const double units = (first + i) * mantissa;
        double v = exponent < 0 ? units / power : units * power;
        if (std::fabs(v) < step * 1e-9) v = 0.0;
        // The slack above can let in a multiple a hair beyond an end; clamping puts it exactly on
        // that end, so no tick lies outside the range.
        v = std::clamp(v, lo, hi);
        // A step below the last place of lo repeats values.
        if (ticks.empty() || v != ticks.back()) ticks.push_back(v);
    }
    return ticks;
}

}  // namespace

// Takes the rough step that maxCount ticks would need and rounds it up to 1, 2 or 5 times a power
// of ten. For 0 to 1 with maxCount 6 the rough step is 0.2, the step stays 0.2, and six ticks
// result. Finite input gives at least one tick, in ascending order; an infinite or NaN end gives
// none.
std::vector<double> niceTicks(double lo, double hi, int maxCount) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
    if (lo > hi) std::swap(lo, hi);
    if (lo == hi) return {lo};
    // The lower bound of 2 keeps the division by maxCount - 1 below from dividing by zero.
    maxCount = std::clamp(maxCount, 2, 100);
    // Divided before subtracted: the span of the widest range overflows.
    const double raw = hi / (maxCount - 1) - lo / (maxCount - 1);
    if (!(raw > 0.0)) return {lo, hi};  // narrower than the last place
    // raw is a positive finite double: its decimal exponent is within +-330.
    int exponent = static_cast<int>(std::floor(std::log10(raw)));
    // The 10 serves rough steps above 5 times the magnitude: 7 becomes 10. The small tolerance in
    // the loop below keeps a rough step that rounding left just above 0.2 from jumping to 0.5.
    static constexpr double kMantissas[] = {1.0, 2.0, 5.0, 10.0};
    int m = 0;
    const double magnitude = std::pow(10.0, exponent);
    while (m < 3 && kMantissas[m] * magnitude < raw * (1.0 - 1e-12)) ++m;
    // The smallest 1-2-5 step that keeps to maxCount; a few finer ones where
    // that leaves fewer than two ticks in the range.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Finer steps may exceed maxCount, hence the wider limit. For 0.3 to 0.9 with maxCount 2
        // the step 1 finds no tick and 0.5 finds one, so 0.2 is used and gives 0.4, 0.6 and 0.8.
        std::vector<double> ticks = multiplesInside(lo, hi, kMantissas[m], exponent, 4 * maxCount);
        if (ticks.size() >= 2) return ticks;
        // After the mantissa 1 the next finer step is 5 in the decade below, as 0.5 follows 1.
        if (m == 0) {
            m = 2;
            --exponent;
        } else {
            --m;
        }
    }
    return {lo, hi};
}

std::pair<double, double> axisRange(const ChartAxis& axis) {
    // Category k is centred on the value k and reaches half a unit to either side, so three
    // categories span -0.5 to 2.5. The bars, the interval rows and the rounding in chartToolTip
    // rely on this.
    if (axis.isCategory()) return {-0.5, static_cast<double>(axis.categories.size()) - 0.5};
    double lo = axis.min, hi = axis.max;
    if (!std::isfinite(lo) || !std::isfinite(hi)) return {0.0, 1.0};
    if (lo > hi) std::swap(lo, hi);
    if (lo == hi) {
        // A single value gets a range around it, since a span of zero cannot be mapped: 20 becomes
        // 18 to 22, and 0 becomes -0.5 to 0.5.
        const double pad = std::max(std::fabs(lo) * 0.1, 0.5);
        return {lo - pad, hi + pad};
    }
    return {lo, hi};
}

namespace {
// Pixels far outside any device, yet well inside what the paint engines
// convert to their fixed-point coordinates.
constexpr double kPixelLimit = 1e6;
}  // namespace

// Linear from v0..v1 to p0..p1; p0 may be the larger one, as on a numeric y axis. With values 0 to
// 10 on pixels 100 to 300, 2.5 lands on 150. The result is always finite for finite p0 and p1, so
// a value far outside the range cannot upset the paint engine.
double ValueMapping::toPixel(double value) const {
    if (std::isnan(value)) return p0;
    const double span = v1 - v0;
    // The span of two huge ends can overflow to infinity; like a span of zero it has no usable
    // scale, and everything goes to the middle.
    if (!(span != 0.0) || !std::isfinite(span)) return (p0 + p1) / 2;
    const double p = p0 + (value - v0) / span * (p1 - p0);
    // An infinite value multiplied by a pixel width of zero gives NaN, which clamp would let
    // through.
    if (std::isnan(p)) return p0;
    return std::clamp(p, -kPixelLimit, kPixelLimit);
}

// Nothing is clamped here: a pixel outside the plot gives a value outside the range, so a caller
// that makes an index of it must check the bounds.
double ValueMapping::toValue(double pixel) const {
    const double span = p1 - p0;
    if (span == 0.0) return v0;
    return v0 + (pixel - p0) / span * (v1 - v0);
}

namespace {

using namespace chart_layout;

// ---- painting -------------------------------------------------------------

// Pens of one pixel take the paint engines' fast path for thin lines, which
// matters with thousands of series; only the few bold ones are wider.
QPen seriesPen(int colour, Emphasis emphasis) {
    QColor c = chartColour(colour);
    double width = 1.0;
    switch (emphasis) {
        case Emphasis::Normal: break;
        case Emphasis::Bold: width = 3.5; break;
        case Emphasis::Faint:
            // A pale opaque shade rather than transparency: the same look
            // for a single line at a fraction of the cost per pixel.
            c = QColor::fromRgbF(0.25f * c.redF() + 0.75f, 0.25f * c.greenF() + 0.75f, 0.25f * c.blueF() + 0.75f);
            break;
    }
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

bool finitePoint(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

void drawGridAndTicks(QPainter& painter, const Layout& l, const Chart& chart, const ValueMapping& xm,
                      const ValueMapping& ym) {
    const QFontMetricsF fm(painter.font());
    const QRectF& plot = l.plot;
    const QPen gridPen(QColor(225, 225, 225), 1.0);
    const QPen axisPen(QColor(60, 60, 60), 1.0);
    const double line = fm.height();

    // x axis: numeric ticks or category labels.
    if (chart.x.isCategory()) {
        const QStringList& cats = l.xLabels;
        for (qsizetype k = 0; k < cats.size(); k += l.xEvery) {
            const double px = xm.toPixel(static_cast<double>(k));
            painter.setPen(axisPen);
            painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + kTick));
            const double slot = plot.width() / static_cast<double>(cats.size()) * l.xEvery;
            if (l.xVertical) {
                const QString text = fm.elidedText(cats[k], Qt::ElideRight, l.xLabelHeight);
                painter.save();
                painter.translate(px + fm.ascent() / 2 - fm.descent() / 2, plot.bottom() + kTick + kGap);
                painter.rotate(-90);
                painter.drawText(QPointF(-fm.horizontalAdvance(text), 0), text);
                painter.restore();
            } else {
                const QString text = fm.elidedText(cats[k], Qt::ElideRight, std::max(slot - 4.0, line));
                painter.drawText(QRectF(px - slot / 2, plot.bottom() + kTick + kGap / 2, slot, line),
                                 Qt::AlignHCenter | Qt::AlignTop, text);
            }
        }
    } else {
        for (double t : l.xTicks) {
            const double px = xm.toPixel(t);
            painter.setPen(gridPen);
            painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
            painter.setPen(axisPen);
            painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + kTick));
            const QString text = tickLabel(t);
            const double w = fm.horizontalAdvance(text);
            painter.drawText(QRectF(px - w / 2 - 2, plot.bottom() + kTick + kGap / 2, w + 4, line),
                             Qt::AlignHCenter | Qt::AlignTop, text);
        }
    }

    // y axis.
    const QRectF labels(plot.left() - kTick - kGap - l.yLabelWidth, 0, l.yLabelWidth, line);
    if (chart.y.isCategory()) {
        const auto& cats = chart.y.categories;
        for (qsizetype k = 0; k < cats.size(); k += l.yEvery) {
            const double py = ym.toPixel(static_cast<double>(k));
            painter.setPen(axisPen);
            painter.drawLine(QPointF(plot.left() - kTick, py), QPointF(plot.left(), py));
            const QString& label = k < l.yLabels.size() ? l.yLabels[k] : cats[k];
            const QString text = fm.elidedText(label, Qt::ElideRight, l.yLabelWidth + 1);
            painter.drawText(labels.translated(0, py - line / 2), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    } else {
        for (double t : l.yTicks) {
            const double py = ym.toPixel(t);
            painter.setPen(gridPen);
            painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
            painter.setPen(axisPen);
            painter.drawLine(QPointF(plot.left() - kTick, py), QPointF(plot.left(), py));
            painter.drawText(labels.translated(-2, py - line / 2).adjusted(-2, 0, 2, 0),
                             Qt::AlignRight | Qt::AlignVCenter, tickLabel(t));
        }
    }

    // Axis titles: x centred below, y upright at the left.
    painter.setPen(axisPen);
    if (!chart.x.title.isEmpty()) {
        const QRectF box(plot.left(), l.bottom - line, plot.width(), line);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter,
                         fm.elidedText(chart.x.title, Qt::ElideRight, box.width()));
    }
    if (!chart.y.title.isEmpty()) {
        painter.save();
        painter.translate(l.area.left() + kMargin, plot.center().y());
        painter.rotate(-90);
        const QRectF box(-plot.height() / 2, 0, plot.height(), line);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop,
                         fm.elidedText(chart.y.title, Qt::ElideRight, box.width()));
        painter.restore();
    }
}

void drawBars(QPainter& painter, const Chart& chart, const Layout& l, const ValueMapping& xm,
              const ValueMapping& ym) {
    if (chart.bars.empty()) return;
    const double slot = std::fabs(xm.toPixel(1.0) - xm.toPixel(0.0));
    const double width = std::max(slot * 0.7, 1.0);
    const auto [ylo, yhi] = ym.v0 < ym.v1 ? std::pair(ym.v0, ym.v1) : std::pair(ym.v1, ym.v0);
    // Bars grow from zero, or from the end of the range nearest to zero where zero is outside: on
    // an axis from 5 to 10 they stand on 5, and on one from -10 to -2 they hang from -2.
    const double base = ym.toPixel(std::clamp(0.0, ylo, yhi));
    painter.setPen(Qt::NoPen);
    for (std::size_t k = 0; k < chart.bars.size(); ++k) {
        const ChartBar& bar = chart.bars[k];
        if (!std::isfinite(bar.value)) continue;
        const double px = xm.toPixel(static_cast<double>(k));
        const double top = ym.toPixel(bar.value);
        // A negative value lies below the base, so the corners are ordered to keep the rectangle's
        // height from turning negative.
        QRectF r(QPointF(px - width / 2, std::min(top, base)), QPointF(px + width / 2, std::max(top, base)));
        painter.fillRect(r.intersected(l.plot), chartColour(bar.colour));
    }
}

// Row k lies on the value k of the y axis, as category k does. Its runs may be given in either
// direction, and a run with an infinite or NaN end is left out.
void drawIntervalRows(QPainter& painter, const Chart& chart, const Layout& l, const ValueMapping& xm,
                      const ValueMapping& ym) {
    if (chart.rows.empty()) return;
    const double slot = std::fabs(ym.toPixel(1.0) - ym.toPixel(0.0));
    const double band = std::clamp(slot * 0.6, 1.0, 18.0);
    for (std::size_t k = 0; k < chart.rows.size(); ++k) {
        const ChartIntervalRow& row = chart.rows[k];
        const double py = ym.toPixel(static_cast<double>(k));
        for (const auto& [from, to] : row.runs) {
            if (!std::isfinite(from) || !std::isfinite(to)) continue;
            double a = xm.toPixel(std::min(from, to)), b = xm.toPixel(std::max(from, to));
            if (a > b) std::swap(a, b);
            if (b - a < 3.0) {  // a single value stays visible
                const double mid = (a + b) / 2;
                a = mid - 1.5;
                b = mid + 1.5;
            }
            painter.fillRect(QRectF(a, py - band / 2, b - a, band).intersected(l.plot), chartColour(row.colour));
        }
        // An infinite or NaN current value leaves the row without its black mark, which otherwise
        // sticks out 3 pixels above and below the band.
        if (std::isfinite(row.current)) {
            const double px = xm.toPixel(row.current);
            painter.setPen(QPen(chartColour(ChartBlack), 2.0));
            painter.drawLine(QPointF(px, py - band / 2 - 3), QPointF(px, py + band / 2 + 3));
        }
    }
}

// Each line in one stroke: a polyline per unbroken run of finite points.
// `hairlines`: one device pixel wide whatever the painter's scale, which
// keeps the paint engine on its fast path for thin lines in a scaled picture.
// A segment between two points on the device, for telling repeated ones.
struct Segment {
    QPointF from, to;
    friend bool operator==(const Segment&, const Segment&) = default;
};
struct SegmentHash {
    std::size_t operator()(const Segment& s) const {
        std::size_t h = 0;
        for (const double v : {s.from.x(), s.from.y(), s.to.x(), s.to.y()})
            h = (h ^ std::hash<double>()(v)) * 1099511628211u;
        return h;
    }
};

// The faint lines of many series: opaque strokes of a few shades, so a
// segment drawn a second time leaves what it drew the first; thousands of
// alternatives on the same criteria share most of theirs, and each is drawn
// once. Isolated points are drawn as points.
void strokeFaintSegments(QPainter& painter, const Chart& chart, const ValueMapping& xm, const ValueMapping& ym,
                         bool hairlines) {
    std::vector<int> colours;
    for (const ChartLine& series : chart.lines)
        if (series.emphasis == Emphasis::Faint && std::find(colours.begin(), colours.end(), series.colour) == colours.end())
            colours.push_back(series.colour);
    std::unordered_set<Segment, SegmentHash> seen;
    std::vector<QLineF> lines;
    std::vector<QPointF> points;
    for (const int colour : colours) {
        seen.clear();
        lines.clear();
        points.clear();
        for (const ChartLine& series : chart.lines) {
            if (series.emphasis != Emphasis::Faint || series.colour != colour) continue;
            std::optional<QPointF> last;
            bool alone = false;
            for (const QPointF& p : series.points) {
                if (!finitePoint(p)) {
                    if (last && alone) points.push_back(*last);
                    last.reset();
                    continue;
                }
                const QPointF at(xm.toPixel(p.x()), ym.toPixel(p.y()));
                if (last) {
                    if (seen.insert({*last, at}).second) lines.emplace_back(*last, at);
                    alone = false;
                } else {
                    alone = true;
                }
                last = at;
            }
            if (last && alone) points.push_back(*last);
        }
        QPen pen = seriesPen(colour, Emphasis::Faint);
        if (hairlines) pen.setCosmetic(true);
        painter.setPen(pen);
        if (!lines.empty()) painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        if (!points.empty()) painter.drawPoints(points.data(), static_cast<int>(points.size()));
    }
}

void strokeLines(QPainter& painter, const Chart& chart, Emphasis pass, const ValueMapping& xm, const ValueMapping& ym,
                 bool hairlines = false) {
    QPolygonF poly;
    painter.setRenderHint(QPainter::Antialiasing, pass != Emphasis::Faint);
    if (pass == Emphasis::Faint) {
        strokeFaintSegments(painter, chart, xm, ym, hairlines);
        return;
    }
    for (const ChartLine& series : chart.lines) {
        if (series.emphasis != pass || series.points.empty()) continue;
        QPen pen = seriesPen(series.colour, series.emphasis);
        if (hairlines) pen.setCosmetic(true);
        painter.setPen(pen);
        poly.clear();
        auto flush = [&] {
            if (poly.size() == 1) painter.drawPoint(poly.front());
            else if (poly.size() > 1) painter.drawPolyline(poly);
            poly.clear();
        };
        for (const QPointF& p : series.points) {
            if (!finitePoint(p)) {
                flush();
                continue;
            }
            poly.append(QPointF(xm.toPixel(p.x()), ym.toPixel(p.y())));
        }
        flush();
    }
}

// More background points than this go into a file as one picture: a PDF
// viewer (and the writer before it) would otherwise trace every segment of
// thousands of lines. The highlighted lines stay exact vectors above it.
constexpr std::size_t kLayerPoints = 4000;
constexpr double kLayerScale = 2.0;  // the picture's pixels per pixel of the page: sharp in print

// Every engine other than the raster one counts as writing vectors. A painter without an engine
// does not.
bool paintsVectors(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() != QPaintEngine::Raster;
}

// Strokes one pass into a transparent picture of the plot and draws that.
void strokeAsPicture(QPainter& painter, const Chart& chart, Emphasis pass, const QRectF& plot,
                     const ValueMapping& xm, const ValueMapping& ym) {
    const QSize pixels(static_cast<int>(std::ceil(plot.width() * kLayerScale)) + 4,
                       static_cast<int>(std::ceil(plot.height() * kLayerScale)) + 4);
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {  // no memory for it: the exact strokes
        strokeLines(painter, chart, pass, xm, ym);
        return;
    }
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.scale(kLayerScale, kLayerScale);
        lp.translate(-plot.left() + 1, -plot.top() + 1);
        strokeLines(lp, chart, pass, xm, ym, true);
    }
    painter.drawImage(QRectF(plot.left() - 1, plot.top() - 1, pixels.width() / kLayerScale, pixels.height() / kLayerScale),
                      layer);
}

void drawLines(QPainter& painter, const Chart& chart, const QRectF& plot, const ValueMapping& xm,
               const ValueMapping& ym) {
    const bool vectors = paintsVectors(painter);
    // The order puts faint lines at the back and bold ones in front, whatever their order in the
    // chart.
    for (Emphasis pass : {Emphasis::Faint, Emphasis::Normal, Emphasis::Bold}) {
        std::size_t points = 0;
        for (const ChartLine& series : chart.lines)
            if (series.emphasis == pass) points += series.points.size();
        if (points == 0) continue;
        if (vectors && pass != Emphasis::Bold && points > kLayerPoints)
            strokeAsPicture(painter, chart, pass, plot, xm, ym);
        else
            strokeLines(painter, chart, pass, xm, ym);
    }
    // The last pass drawn may have been the faint one, so smoothing is switched on again for the
    // markers and dots that follow.
    painter.setRenderHint(QPainter::Antialiasing, true);
}

// Where the texts drawn so far lie, so that the next one goes elsewhere.
using Occupied = std::vector<QRectF>;

bool isFree(const Occupied& occupied, const QRectF& box) {
    // Rectangles that merely touch do not intersect, so a label moved down by exactly one line
    // height is clear of the one above it.
    return std::none_of(occupied.begin(), occupied.end(), [&](const QRectF& r) { return r.intersects(box); });
}

// The markers' lines and labels; the labels of markers at the same place
// are set one line below each other.
void drawMarkers(QPainter& painter, const Chart& chart, const Layout& l, const ValueMapping& xm, Occupied& occupied) {
    const QFontMetricsF fm(painter.font());
    for (const ChartMarker& m : chart.markers) {
        if (!std::isfinite(m.x)) continue;
        const double px = xm.toPixel(m.x);
        if (px < l.plot.left() - 0.5 || px > l.plot.right() + 0.5) continue;
        QPen pen(chartColour(m.colour), 1.5);
        if (m.dashed) pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(px, l.plot.top()), QPointF(px, l.plot.bottom()));
        occupied.push_back(QRectF(px - 2, l.plot.top(), 4, l.plot.height()));
    }
}

// The markers' labels and the top labels in the rows above the plot where
// the layout set them; a top label's x has a tick on the plot's edge.
void drawTopTexts(QPainter& painter, const Chart& chart, const Layout& l, const ValueMapping& xm) {
    const std::size_t markers = chart.markers.size();
    for (std::size_t k = 0; k < l.topBoxes.size(); ++k) {
        const QRectF& box = l.topBoxes[k];
        if (box.isEmpty()) continue;
        const bool marker = k < markers;
        const int colour = marker ? chart.markers[k].colour : chart.topLabels[k - markers].colour;
        const QString& text = marker ? chart.markers[k].label : chart.topLabels[k - markers].text;
        painter.setPen(chartColour(colour));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        if (!marker) {
            const double px = xm.toPixel(chart.topLabels[k - markers].x);
            painter.drawLine(QPointF(px, l.plot.top() - 2), QPointF(px, l.plot.top() + 4));
        }
    }
}

// Each label beside its dot where it covers no other text and no marker:
// above or below, right or left; dropped where no place is free.
void drawPointLabels(QPainter& painter, const Chart& chart, const Layout& l, const ValueMapping& xm,
                     const ValueMapping& ym, Occupied& occupied) {
    const QFontMetricsF fm(painter.font());
    for (const ChartPointLabel& p : chart.pointLabels) {
        if (!finitePoint(p.at)) continue;
        const QPointF at(xm.toPixel(p.at.x()), ym.toPixel(p.at.y()));
        if (!l.plot.adjusted(-1, -1, 1, 1).contains(at)) continue;
        const QColor c = chartColour(p.colour);
        painter.setPen(QPen(Qt::white, 1.0));
        painter.setBrush(c);
        painter.drawEllipse(at, 3.5, 3.5);
        painter.setBrush(Qt::NoBrush);
        if (p.text.isEmpty()) continue;
        const double w = fm.horizontalAdvance(p.text) + 2, h = fm.height();
        // The order is the order of preference, starting above and to the right of the dot.
        const QRectF candidates[] = {
            QRectF(at.x() + 5, at.y() - 5 - h, w, h), QRectF(at.x() - 5 - w, at.y() - 5 - h, w, h),
            QRectF(at.x() + 5, at.y() + 5, w, h), QRectF(at.x() - 5 - w, at.y() + 5, w, h)};
        for (const QRectF& box : candidates) {
            // Labels placed earlier keep their place, so the order of pointLabels decides which
            // ones survive in a crowd.
            if (!l.plot.contains(box) || !isFree(occupied, box)) continue;
            painter.fillRect(box, QColor(255, 255, 255, 200));
            painter.setPen(c);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, p.text);
            occupied.push_back(box);
            break;
        }
    }
}

void drawLegend(QPainter& painter, const Chart& chart, const Layout& l) {
    const QFontMetricsF fm(painter.font());
    const double line = fm.height() + 2;
    double y = l.plot.top();
    const double textWidth = l.legendBox.width() - kSwatch - kGap;
    for (const ChartLegendEntry& e : chart.legend) {
        // A long entry takes a second line rather than being cut.
        const QStringList lines = legendLines(chart, e.text, textWidth);
        const double height = fm.height() * static_cast<double>(lines.size()) + 2;
        if (y + height > l.legendBox.bottom()) break;
        const double mid = y + line / 2;
        painter.setPen(seriesPen(e.colour, e.emphasis == Emphasis::Faint ? Emphasis::Normal : e.emphasis));
        painter.drawLine(QPointF(l.legendBox.left(), mid), QPointF(l.legendBox.left() + kSwatch, mid));
        painter.setPen(QColor(40, 40, 40));
        const QRectF textBox(l.legendBox.left() + kSwatch + kGap, y, textWidth, height);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
        y += height;
    }
}

// The legend entry at height `y` (as drawLegend places them), or -1.
qsizetype legendEntryAt(const Chart& chart, const Layout& l, double y) {
    const QFontMetricsF fm(chartFont());
    const double textWidth = l.legendBox.width() - kSwatch - kGap;
    double top = l.plot.top();
    for (qsizetype k = 0; k < static_cast<qsizetype>(chart.legend.size()); ++k) {
        const double height =
            fm.height() * static_cast<double>(legendLines(chart, chart.legend[static_cast<std::size_t>(k)].text, textWidth).size()) +
            2;
        if (y >= top && y < top + height) return k;
        top += height;
    }
    return -1;
}

}  // namespace

// Each call repeats the whole layout, text measuring included.
QRectF plotRect(const Chart& chart, const QRectF& area) { return computeLayout(chart, area).plot; }

std::vector<QRectF> topLabelBoxes(const Chart& chart, const QRectF& area) { return computeLayout(chart, area).topBoxes; }

QRectF spareRowRect(const Chart& chart, const QRectF& area) { return computeLayout(chart, area).spareRow; }

QStringList chartNoteEntries(const Chart& chart, double width) {
    if (!(width > 0.0) || !std::isfinite(width)) return {};
    return computeLayout(chart, QRectF(0, 0, width, 1e5)).noted;
}

double chartNoteHeight(const Chart& chart, double width) {
    if (!(width > 0.0) || !std::isfinite(width)) return 0.0;
    // The note's lines depend on the width alone: a height without limit.
    const QRectF note = computeLayout(chart, QRectF(0, 0, width, 1e5)).noteBox;
    return note.isEmpty() ? 0.0 : note.height() + 2 * kGap;
}

QString chartToolTip(const Chart& chart, const QRectF& area, const QPointF& at) {
    if (!area.isValid() || !area.contains(at)) return {};
    const Layout l = computeLayout(chart, area);
    const QFontMetricsF fm(chartFont());
    const double line = fm.height();
    if (l.titleBox.contains(at)) return chart.title;
    if (!chart.legend.empty() && at.x() >= l.legendBox.left() && at.x() <= l.legendBox.right() && at.y() >= l.plot.top()) {
        const qsizetype row = legendEntryAt(chart, l, at.y());
        if (row >= 0) return chart.legend[static_cast<std::size_t>(row)].text;
        return {};
    }
    // Below the plot: the x labels, then the x axis title.
    if (at.y() > l.plot.bottom() && at.x() >= l.plot.left() - 4 && at.x() <= l.plot.right() + 4) {
        if (!chart.x.title.isEmpty() && at.y() >= l.bottom - line) return chart.x.title;
        if (chart.x.isCategory()) {
            const double v = xMapping(chart, l.plot).toValue(at.x());
            const auto k = static_cast<qsizetype>(std::lround(v));
            if (k >= 0 && k < chart.x.categories.size()) return chart.x.categories[k];
        }
        return {};
    }
    // Left of the plot: the y axis title, then the y labels.
    if (at.x() < l.plot.left() && at.y() >= l.plot.top() && at.y() <= l.plot.bottom()) {
        if (!chart.y.title.isEmpty() && at.x() <= l.area.left() + kMargin + line) return chart.y.title;
        if (chart.y.isCategory()) {
            const double v = yMapping(chart, l.plot).toValue(at.y());
            const auto k = static_cast<qsizetype>(std::lround(v));
            if (k >= 0 && k < chart.y.categories.size()) return chart.y.categories[k];
        }
    }
    return {};
}

ValueMapping xMapping(const Chart& chart, const QRectF& plot) {
    const auto [lo, hi] = axisRange(chart.x);
    return {lo, hi, plot.left(), plot.right()};
}

// Pixels grow downwards, so a numeric axis maps its low end to the bottom, while categories run
// from the top like lines of text. With a plot from 20 to 220 and three categories, the first is
// centred near 53.
ValueMapping yMapping(const Chart& chart, const QRectF& plot) {
    const auto [lo, hi] = axisRange(chart.y);
    if (chart.y.isCategory()) return {lo, hi, plot.top(), plot.bottom()};
    return {lo, hi, plot.bottom(), plot.top()};
}

void paint(QPainter& painter, const QRectF& area, const Chart& chart) {
    const bool finite = std::isfinite(area.x()) && std::isfinite(area.y()) && std::isfinite(area.width()) &&
                        std::isfinite(area.height());
    if (!finite || !area.isValid()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(chartFont());
    painter.fillRect(area, Qt::white);
    painter.setClipRect(area);

    const Layout l = computeLayout(chart, area);
    const ValueMapping xm = xMapping(chart, l.plot);
    const ValueMapping ym = yMapping(chart, l.plot);

    for (const ChartBand& band : chart.bands) {
        if (!std::isfinite(band.from) || !std::isfinite(band.to)) continue;
        const double y0 = ym.toPixel(band.from), y1 = ym.toPixel(band.to);
        const QRectF box = QRectF(l.plot.left(), std::min(y0, y1), l.plot.width(), std::fabs(y1 - y0)).intersected(l.plot);
        QColor tint = chartColour(band.colour);
        tint.setAlpha(40);
        painter.fillRect(box, tint);
    }
    drawGridAndTicks(painter, l, chart, xm, ym);

    painter.save();
    painter.setClipRect(l.plot.adjusted(-2, -2, 2, 2));
    drawBars(painter, chart, l, xm, ym);
    drawIntervalRows(painter, chart, l, xm, ym);
    drawLines(painter, chart, l.plot, xm, ym);
    Occupied occupied;
    drawMarkers(painter, chart, l, xm, occupied);
    drawPointLabels(painter, chart, l, xm, ym, occupied);
    painter.restore();
    drawTopTexts(painter, chart, l, xm);

    painter.setPen(QPen(QColor(60, 60, 60), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(l.plot);

    if (!chart.title.isEmpty()) {
        painter.setFont(titleFont());
        painter.drawText(l.titleBox, Qt::AlignHCenter | Qt::AlignVCenter,
                         titleLines(chart.title, l.titleBox.width()).join(QLatin1Char('\n')));
        painter.setFont(chartFont());
    }
    drawLegend(painter, chart, l);
    if (!l.noteLines.isEmpty()) {
        painter.setPen(QColor(40, 40, 40));
        // Line by line at the layout's spacing: a paint device's own line
        // spacing may be wider and would push the last lines out of the box.
        const double line = l.noteBox.height() / static_cast<double>(l.noteLines.size());
        for (qsizetype k = 0; k < l.noteLines.size(); ++k)
            painter.drawText(QRectF(l.noteBox.left(), l.noteBox.top() + line * static_cast<double>(k), l.noteBox.width(), line),
                             Qt::AlignLeft | Qt::AlignVCenter, l.noteLines[k]);
    }
    painter.restore();
}

}  // namespace qv
