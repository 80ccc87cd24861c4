// Charts: the geometry (ticks, mappings, the plot rectangle), what the paint
// function puts where, the chart widget and the PNG and PDF files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/chart.h"
#include "platform/chart_export.h"
#include "platform/chart_view.h"
#include "runtime/numbers.h"

namespace qvtest {
namespace {

using qv::Chart;
using qv::Emphasis;

// NaN compares unequal even to itself, so results for these inputs are checked with isfinite, with
// an expected fallback value or with an empty tick list, not by comparing against NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- ticks ----------------------------------------------------------------

struct TickCase {
    const char* name;
    double lo, hi;
    int maxCount;
    // An empty list means that niceTicks must return no ticks at all, as for a NaN or infinite
    // end.
    std::vector<double> expected;
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class ChartTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(ChartTicks, FallOnOneTwoFiveStepsInsideTheRange) {
    const TickCase& c = GetParam();
    const std::vector<double> ticks = qv::niceTicks(c.lo, c.hi, c.maxCount);
    // A fatal check, because the loop below indexes both lists by the same position.
    ASSERT_EQ(ticks.size(), c.expected.size()) << ::testing::PrintToString(ticks);
    // The tolerance is relative to the expected tick, so an expected 0 has to be met exactly,
    // while 0.6 may be off by 6e-16, a few units in its last place.
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], c.expected[i], std::fabs(c.expected[i]) * 1e-15) << i;
    // The step is taken between the second and third tick. The single value, the two neighbouring
    // doubles and the two ranges that are not finite have no third tick and end here.
    if (ticks.size() < 3) return;
    // Evenly spaced on a step of 1, 2 or 5 times a power of ten.
    const double step = ticks[2] - ticks[1];
    // Divides the step by its own power of ten: for 0.2 the logarithm is about -0.7, its floor -1,
    // and 0.2 / 0.1 leaves 2; for 50 it is 50 / 10 = 5.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
        << step;
    // With a small limit niceTicks may return more ticks than asked for: the case from 0.01 to
    // 0.99 allows 3 and expects 4. The limit is therefore checked from 6 upwards.
    if (c.maxCount >= 6) {
        EXPECT_LE(static_cast<int>(ticks.size()), c.maxCount);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chart, ChartTicks,
    ::testing::Values(
        TickCase{"ZeroToOneInFifths", 0.0, 1.0, 8, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}},
        TickCase{"ZeroToOneInTenthsWhenThereIsRoom", 0.0, 1.0, 11,
                 {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
        TickCase{"ZeroToHundredInTwenties", 0.0, 100.0, 8, {0, 20, 40, 60, 80, 100}},
        TickCase{"ZeroToHundredInFifties", 0.0, 100.0, 3, {0, 50, 100}},
        TickCase{"TinyRange", 0.0, 1e-6, 8, {0.0, 2e-7, 4e-7, 6e-7, 8e-7, 1e-6}},
        TickCase{"NegativeRange", -5.0, -1.0, 8, {-5, -4, -3, -2, -1}},
        TickCase{"RangeAcrossZeroHasAnExactZero", -0.3, 0.3, 8, {-0.3, -0.2, -0.1, 0.0, 0.1, 0.2, 0.3}},
        TickCase{"ReversedEnds", 1.0, 0.0, 8, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0}},
        TickCase{"OffsetRangeStartsAtTheFirstMultiple", 0.13, 0.97, 6, {0.2, 0.4, 0.6, 0.8}},
        TickCase{"FewAllowedStillGivesTwo", 0.01, 0.99, 3, {0.2, 0.4, 0.6, 0.8}},
        TickCase{"SingleValue", 42.0, 42.0, 8, {42.0}},
        TickCase{"HugeRange", -1e308, 1e308, 8, {-1e308, -5e307, 0.0, 5e307, 1e308}},
        TickCase{"NarrowerThanTheLastPlace", 1.0, std::nextafter(1.0, 2.0), 8, {1.0, std::nextafter(1.0, 2.0)}},
        TickCase{"NotANumber", kNaN, 1.0, 8, {}},
        TickCase{"Infinite", 0.0, kInf, 8, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LabelCase {
    const char* name;
    double value;
    const char* comma;  // under ',' as the decimal separator; '.' alike
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class ChartTickLabels : public ::testing::TestWithParam<LabelCase> {
protected:
    // The separator is shared state that outlives the test body, and the loop leaves it at '.'.
    // Restoring it here also covers a test that ended early.
    void TearDown() override { qv::setDecimalSeparator(','); }
};

TEST_P(ChartTickLabels, AreWrittenInTheProgramsNotation) {
    const LabelCase& c = GetParam();
    for (char separator : {',', '.'}) {
        qv::setDecimalSeparator(separator);
        std::string expected = c.comma;
        // The expected text is kept once, with a comma, and rewritten for the round: "0,6" stays
        // as it is under ',' and becomes "0.6" under '.'.
        for (char& ch : expected)
            if (ch == ',') ch = separator;
        EXPECT_EQ(qv::tickLabel(c.value).toStdString(), expected);
    }
}

// The first label comes from a computed tick instead of a literal. In doubles 3 * 0.2 is
// 0.6000000000000001, and such a last digit must not show up in the label. The index 3 relies on
// the default limit giving at least four ticks.
INSTANTIATE_TEST_SUITE_P(Chart, ChartTickLabels,
                         ::testing::Values(LabelCase{"ThirdTickOfTheUnitRange", qv::niceTicks(0.0, 1.0)[3], "0,6"},
                                           LabelCase{"Whole", 100.0, "100"},
                                           LabelCase{"Small", 1.5e-5, "1,5E-5"},
                                           LabelCase{"Huge", -5e307, "-5E307"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- mappings -------------------------------------------------------------

struct MappingCase {
    const char* name;
    // The four numbers are v0, v1, p0 and p1: the value v0 lands on the pixel p0 and v1 on p1. The
    // pixel ends may run backwards.
    qv::ValueMapping mapping;
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class ChartMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ChartMapping, SendsTheEndsToTheEdgesAndComesBack) {
    const qv::ValueMapping& m = GetParam().mapping;
    EXPECT_DOUBLE_EQ(m.toPixel(m.v0), m.p0);
    EXPECT_DOUBLE_EQ(m.toPixel(m.v1), m.p1);
    // The steps -0.5 and 1.5 lie outside the range, so the mapping must go on in a straight line
    // there and not clamp at the edges. In the first case t = 1.5 is the pixel 50 + 1.5 * 400 =
    // 650 and has to come back as 1.5.
    for (double t : {0.0, 0.125, 0.5, 0.8, 1.0, -0.5, 1.5}) {
        const double v = m.v0 + t * (m.v1 - m.v0);
        EXPECT_NEAR(m.toValue(m.toPixel(v)), v, std::fabs(m.v1 - m.v0) * 1e-12) << t;
    }
}

TEST_P(ChartMapping, KeepsEveryValueToABoundedFinitePixel) {
    const qv::ValueMapping& m = GetParam().mapping;
    // In the unit range 1e308 would be the pixel 4e310, which overflows to infinity. The bound of
    // 1e6 keeps such a coordinate in a range that can still be converted to a whole pixel number.
    for (double v : {kNaN, kInf, -kInf, 1e308, -1e308}) {
        const double p = m.toPixel(v);
        EXPECT_TRUE(std::isfinite(p)) << v;
        EXPECT_LE(std::fabs(p), 1e6) << v;
    }
}

// On the screen y grows downwards, so the second case puts the value 0 at pixel 300 and 100 at
// pixel 20. The last one is an axis of 40 categories: index 0 to 39 with half a unit on either
// side, 680 / 40 = 17 pixels each, which puts category 0 at 18.5.
INSTANTIATE_TEST_SUITE_P(
    Chart, ChartMapping,
    ::testing::Values(MappingCase{"UnitRangeAcross", {0.0, 1.0, 50.0, 450.0}},
                      MappingCase{"UpwardsOnTheScreen", {0.0, 100.0, 300.0, 20.0}},
                      MappingCase{"NegativeValues", {-7.5, -2.5, 10.0, 110.0}},
                      MappingCase{"CategoriesDownwards", {-0.5, 39.5, 10.0, 690.0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartMappingEdges, AnEmptyValueSpanMapsToTheMiddle) {
    const qv::ValueMapping m{3.0, 3.0, 10.0, 30.0};
    // With v0 equal to v1 the usual formula would divide by zero. The value maps to (10 + 30) / 2
    // = 20 instead, while NaN goes to the first edge, 10.
    EXPECT_EQ(m.toPixel(3.0), 20.0);
    EXPECT_EQ(m.toPixel(kNaN), 10.0);
}

TEST(ChartAxisRange, WidensASingleValueAndReplacesOneThatIsNotFinite) {
    qv::ChartAxis axis;
    axis.min = axis.max = 5.0;
    const auto [lo, hi] = qv::axisRange(axis);
    EXPECT_LT(lo, 5.0);
    EXPECT_GT(hi, 5.0);
    axis.min = kNaN;
    EXPECT_EQ(qv::axisRange(axis), std::make_pair(0.0, 1.0));
    axis.categories = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The minimum is still NaN here: once there are categories they alone set the range, half a
    // unit beyond the first and the last index.
    EXPECT_EQ(qv::axisRange(axis), std::make_pair(-0.5, 2.5));
}

// ---- the plot rectangle ---------------------------------------------------

Chart estimatesChart() {
    Chart c;
    c.title = QString::fromUtf8("Оценки по критерию Гурвица");
    c.x = {QString::fromUtf8("Коэффициент"), 0.0, 1.0, {}};
    // The range makes "-1000" the longest tick label, which the test of the plot rectangle needs
    // in order to measure the room on the left.
    c.y = {QString::fromUtf8("Оценка"), -1000.0, 1000.0, {}};
    c.legend = {{QString::fromUtf8("Огибающая"), qv::ChartBlue, Emphasis::Bold}};
    return c;
}

TEST(ChartPlotRect, LeavesRoomForTheTitleLabelsAndLegend) {
    const Chart c = estimatesChart();
    // The area does not start at the origin, so a layout that forgot to add the area's own offset
    // would fail the checks below.
    const QRectF area(10, 20, 640, 400);
    const QRectF plot = qv::plotRect(c, area);
    const QFontMetricsF fm(qv::chartFont());
    ASSERT_TRUE(area.contains(plot));
    EXPECT_GE(plot.top() - area.top(), 2 * fm.height()) << "the title and half a tick label";
    // The widest y tick label and the upright y title fit to the left.
    double widest = 0;
    // Measures the labels with the chart's own font, so the bound holds for whatever font the
    // machine supplies. With 11 ticks allowed the step is 200 and -1000 is among them.
    for (double t : qv::niceTicks(-1000, 1000, 11)) widest = std::max(widest, fm.horizontalAdvance(qv::tickLabel(t)));
    EXPECT_GE(plot.left() - area.left(), widest + fm.height());
    // The x tick labels and title fit below.
    EXPECT_GE(area.bottom() - plot.bottom(), 2 * fm.height());
    // The legend to the right.
    EXPECT_GE(area.right() - plot.right(), fm.horizontalAdvance(c.legend[0].text) + 20);
}

TEST(ChartPlotRect, WithNothingAroundTakesAlmostEverything) {
    Chart c;
    const QRectF area(0, 0, 400, 300);
    const QRectF plot = qv::plotRect(c, area);
    EXPECT_GT(plot.width(), 300);
    EXPECT_GT(plot.height(), 240);
}

TEST(ChartPlotRect, TurnsCrowdedCategoryLabelsUpright) {
    Chart c;
    c.y = {QString(), 0.0, 1.0, {}};
    // Forty categories on 1,200 pixels get at most 30 pixels each. Labels standing upright need
    // their whole length as height, hence the bound on the room below the plot.
    for (int k = 0; k < 40; ++k) c.x.categories << QString::fromUtf8("Критерий %1").arg(k + 1);
    const QFontMetricsF fm(qv::chartFont());
    const QRectF plot = qv::plotRect(c, QRectF(0, 0, 1200, 700));
    EXPECT_GE(700 - plot.bottom(), fm.horizontalAdvance(c.x.categories.last()));
}

// ---- painting -------------------------------------------------------------

bool near(QColor a, QColor b, int tolerance) {
    // Compares channel by channel, so the tolerance is the largest difference allowed in any one
    // of red, green and blue. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether any pixel within one pixel of (x, y) has the colour, up to the
// edge smoothing of a thin line: one pixel is at least three quarters covered.
bool colouredAround(const QImage& image, double x, double y, QColor colour) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint p(static_cast<int>(std::floor(x)) + dx, static_cast<int>(std::floor(y)) + dy);
            // Neighbours outside the picture are skipped, since pixelColor has no valid answer for
            // them. The tolerance of 60 in a channel that differs from the ground by 255 asks for
            // about 76% coverage.
            if (image.rect().contains(p) && near(image.pixelColor(p), colour, 60)) return true;
        }
    return false;
}

// Reads the pixel that contains the point. There is no bounds check, so the caller has to pass a
// position inside the picture.
QColor at(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

// A picture of a chart with the mappings its paint used.
struct Painted {
    QImage image;
    qv::ValueMapping x, y;
    double px(double v) const { return x.toPixel(v); }
    double py(double v) const { return y.toPixel(v); }
};

Painted paintChart(const Chart& chart, QSize size = {400, 300}) {
    Painted p;
    p.image = qv::renderChart(chart, size);
    // Lays the chart out a second time over the same area, from (0, 0) with the full size. The
    // mappings fit the picture only as long as renderChart uses the same plot rectangle, so a
    // change to one layout has to reach the other.
    const QRectF plot = qv::plotRect(chart, QRectF(QPointF(0, 0), QSizeF(size)));
    p.x = qv::xMapping(chart, plot);
    p.y = qv::yMapping(chart, plot);
    return p;
}

// Lines over the coefficient: two crossing lines, a bold envelope on top of
// them and a marker.
Chart coefficientChart() {
    Chart c;
    c.x = {QString::fromUtf8("Коэффициент"), 0.0, 1.0, {}};
    c.y = {QString::fromUtf8("Оценка"), 0.0, 1.0, {}};
    // This line and the next one cross at (0.5, 0.5): 0.9 - 0.8 * 0.5 equals 0.3 + 0.4 * 0.5.
    c.lines.push_back({{{0.0, 0.9}, {1.0, 0.1}}, qv::ChartBlue, Emphasis::Normal});
    c.lines.push_back({{{0.0, 0.3}, {1.0, 0.7}}, qv::ChartOrange, Emphasis::Normal});
    // The first segment falls by 0.3 over 0.75, so it follows 0.9 - 0.4 * x and passes 0.82 at
    // 0.2, where the tests sample it. It has to stay the last line, because the widget test
    // recolours it through lines.back().
    c.lines.push_back({{{0.0, 0.9}, {0.75, 0.6}, {1.0, 0.7}}, qv::ChartRed, Emphasis::Bold});
    c.markers.push_back({0.4, QStringLiteral("0,4"), qv::ChartGreen, false});
    c.pointLabels.push_back({{0.75, 0.6}, QStringLiteral("0,75"), qv::ChartPurple});
    return c;
}

TEST(ChartPainting, DrawsTheBoldLineInItsColourWhereItsValuesMap) {
    const Painted p = paintChart(coefficientChart());
    // On the envelope's first segment, away from the marker and the label.
    const double x = 0.2, y = 0.9 - 0.4 * x;
    // An exact comparison, which works because a bold line covers the pixel on its centre
    // completely. Thin lines have to go through colouredAround.
    EXPECT_EQ(at(p.image, p.px(x), p.py(y)), qv::chartColour(qv::ChartRed));
    // The blue line lies under the bold one at 0 but below it at 0.6.
    EXPECT_TRUE(colouredAround(p.image, p.px(0.6), p.py(0.9 - 0.8 * 0.6), qv::chartColour(qv::ChartBlue)));
    // Between the lines nothing but the ground or the grid.
    const QColor between = at(p.image, p.px(0.6), p.py(0.3));
    // At 0.6 the three lines pass 0.42, 0.54 and 0.66, so the height 0.3 is clear of them. The
    // lightness bound leaves room for a pale grid line.
    EXPECT_GT(between.lightness(), 200);
}

TEST(ChartPainting, DrawsTheMarkerAcrossThePlot) {
    const Painted p = paintChart(coefficientChart());
    // At the coefficient 0.4 the lines pass 0.46, 0.58 and 0.74. The sampled heights avoid these,
    // so what is found there is the marker itself.
    for (double y : {0.05, 0.5, 0.95})
        EXPECT_TRUE(colouredAround(p.image, p.px(0.4), p.py(y), qv::chartColour(qv::ChartGreen))) << y;
}

// A marker's label stands above the plot, beside its line, so that it
// hides no line: a line at the top of the range shows where the label
// would otherwise lie.
TEST(ChartPainting, MarkerLabelsStandAboveThePlot) {
    Chart c = coefficientChart();
    c.lines.push_back({{{0.0, 1.0}, {1.0, 1.0}}, qv::ChartBlue, Emphasis::Bold});  // at the top of the range
    c.markers.push_back({0.45, QStringLiteral("проба: 0,45"), qv::ChartCyan, false});
    const Painted p = paintChart(c);
    const QRectF plot = qv::plotRect(c, QRectF(0, 0, 400, 300));
    int above = 0;
    // Stops short of the plot's top edge, so that the marker's line inside the plot does not
    // count. Cyan belongs to this marker alone, so cyan pixels up here must come from its label.
    for (int y = 0; y < static_cast<int>(plot.top()) - 1; ++y)
        for (int x = static_cast<int>(p.px(0.45)) - 60; x < static_cast<int>(p.px(0.45)) + 60; ++x)
            if (p.image.rect().contains(x, y) && near(p.image.pixelColor(x, y), qv::chartColour(qv::ChartCyan), 60)) ++above;
    EXPECT_GT(above, 5) << "the label is above the plot";
    // Samples start just to the right of the marker at 0.45, clear of its own line, where a label
    // inside the plot would cover the blue line.
    for (const double x : {0.47, 0.5, 0.55})
        EXPECT_TRUE(colouredAround(p.image, p.px(x), p.py(1.0), qv::chartColour(qv::ChartBlue))) << x;
}

// On the screen a legend entry too long for its column keeps one line
// (ending in "…", the tool tip has it whole); where texts are to be whole
// it takes two, and the entries below move down.
TEST(ChartPainting, LongLegendEntriesWrapOnlyWhereTextsAreWhole) {
    Chart c = coefficientChart();
    const QString first = QStringLiteral("№ 1234 Многоквартирный дом у реки с очень длинным названием");
    c.legend = {{first, qv::ChartBlue, Emphasis::Normal}, {QStringLiteral("Второй"), qv::ChartRed, Emphasis::Normal}};
    const QRectF area(0, 0, 400, 300);
    const QRectF plot = qv::plotRect(c, area);
    const double line = QFontMetricsF(qv::chartFont()).height() + 2;
    // A point one and a half rows below the top of the legend, the middle of the second row. When
    // the first entry takes two rows the same point still belongs to it, and the second entry is
    // found one row further down, at 2.5 rows.
    const QPointF secondRow(area.right() - 20, plot.top() + 1.5 * line);
    EXPECT_EQ(qv::chartToolTip(c, area, secondRow), QStringLiteral("Второй"));
    c.wholeTexts = true;
    EXPECT_EQ(qv::chartToolTip(c, area, secondRow), first);
    EXPECT_EQ(qv::chartToolTip(c, area, secondRow + QPointF(0, line)), QStringLiteral("Второй"));
}

TEST(ChartPainting, DrawsTheLabelledPointsDot) {
    const Painted p = paintChart(coefficientChart());
    // The point is also the corner of the bold red line, so this holds only if the dot is painted
    // after the lines.
    EXPECT_EQ(at(p.image, p.px(0.75), p.py(0.6)), qv::chartColour(qv::ChartPurple));
}

// A band tints the plot between its two values only, also when its ends lie
// beyond the axis, and one with an end that is not finite is left out.
TEST(ChartPainting, TintsABandBetweenItsValues) {
    Chart c;
    c.x = {QString(), 0.0, 10.0, {}};
    c.y = {QString(), -50.0, 150.0, {}};
    c.bands.push_back({0.0, 100.0, qv::ChartGreen});
    c.bands.push_back({120.0, 1e9, qv::ChartRed});
    c.bands.push_back({-40.0, std::numeric_limits<double>::quiet_NaN(), qv::ChartBlue});
    const Painted p = paintChart(c);
    // The tint is pale, so the channels are compared with each other instead of with the full
    // colour. The sample (3.3, 37) lies off round steps of both axes, where a grid line could
    // change the pixel.
    const QColor inside = at(p.image, p.px(3.3), p.py(37.0));
    EXPECT_GT(inside.green(), inside.red() + 10);
    const QColor above = at(p.image, p.px(3.3), p.py(137.0));
    EXPECT_GT(above.red(), above.blue() + 10);
    // 110 lies between the green band's end at 100 and the red one's start at 120. At -30 the blue
    // band would show if its NaN end were taken for some edge of the plot.
    for (double y : {-30.0, 110.0}) EXPECT_EQ(at(p.image, p.px(3.3), p.py(y)), QColor(Qt::white)) << y;
}

TEST(ChartPainting, DrawsIntervalRunsWithTheirGapsAndTheCurrentValue) {
    Chart c;
    c.x = {QString(), 0.0, 100.0, {}};
    c.y.categories = {QStringLiteral("A"), QStringLiteral("B")};
    // A row holds its runs, its current value and its colour, and its position in the list is its
    // category: this one is drawn at y = 0, the next at y = 1.
    c.rows.push_back({{{0.0, 30.0}, {60.0, 80.0}}, 45.0, qv::ChartGreen});
    c.rows.push_back({{{50.0, 50.0}}, kNaN, qv::ChartOrange});
    const Painted p = paintChart(c);
    const QColor green = qv::chartColour(qv::ChartGreen);
    EXPECT_EQ(at(p.image, p.px(15), p.py(0)), green);
    EXPECT_EQ(at(p.image, p.px(70), p.py(0)), green);
    // 38 lies in the gap from 30 to 60 and far enough from the mark of the current value at 45.
    EXPECT_GT(at(p.image, p.px(38), p.py(0)).lightness(), 200) << "the gap";
    EXPECT_TRUE(colouredAround(p.image, p.px(45), p.py(0), Qt::black)) << "the current value";
    // The run from 50 to 50 has no width of its own, so it must be given enough to cover the
    // sampled pixel completely.
    EXPECT_EQ(at(p.image, p.px(50), p.py(1)), qv::chartColour(qv::ChartOrange)) << "a run of one value";
    EXPECT_GT(at(p.image, p.px(15), p.py(1)).lightness(), 200);
}

TEST(ChartPainting, DrawsEachBarUpToItsValue) {
    Chart c;
    c.x.categories = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    c.y = {QString(), 0.0, 1.0, {}};
    c.bars = {{0.9, qv::ChartRed}, {0.5, qv::ChartBlue}, {0.2, qv::ChartBlue}};
    const Painted p = paintChart(c);
    // The samples lie 0.05 below the top of the first two bars and 0.05 above the top of the last
    // two, so each height is pinned from the side that matters there.
    EXPECT_EQ(at(p.image, p.px(0), p.py(0.85)), qv::chartColour(qv::ChartRed));
    EXPECT_EQ(at(p.image, p.px(1), p.py(0.45)), qv::chartColour(qv::ChartBlue));
    EXPECT_GT(at(p.image, p.px(1), p.py(0.55)).lightness(), 200);
    EXPECT_GT(at(p.image, p.px(2), p.py(0.25)).lightness(), 200);
}

TEST(ChartPainting, FaintLinesStayPaleAndBoldOnesCoverThem) {
    Chart c;
    c.x.categories = {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")};
    c.y = {QString(), 0.0, 1.0, {}};
    // The bold line comes first in the list but is drawn over the faint one.
    c.lines.push_back({{{0, 0.5}, {1, 0.5}, {2, 0.5}}, qv::ChartRed, Emphasis::Bold});
    for (int k = 0; k < 3; ++k) c.lines.push_back({{{0, 0.5}, {1, 0.5}, {2, 0.5}}, qv::ChartBlue, Emphasis::Faint});
    c.lines.push_back({{{0, 0.2}, {1, 0.2}, {2, 0.2}}, qv::ChartBlue, Emphasis::Faint});
    const Painted p = paintChart(c);
    EXPECT_EQ(at(p.image, p.px(0.5), p.py(0.5)), qv::chartColour(qv::ChartRed));
    // The faint line is one pixel thin: the bluest pixel around its value.
    QColor faint = Qt::white;
    // Depending on rounding, the line falls on this row or on a neighbour. Blue minus red is 0 for
    // white and grows with the blue, so the largest difference picks the row with the line.
    for (int dy = -1; dy <= 1; ++dy) {
        const QColor c = at(p.image, p.px(0.5), p.py(0.2) + dy);
        if (c.blue() - c.red() > faint.blue() - faint.red()) faint = c;
    }
    EXPECT_FALSE(near(faint, qv::chartColour(qv::ChartBlue), 60));
    EXPECT_LT(faint.blue() - faint.red(), 100) << "mostly the white ground";
    EXPECT_GT(faint.blue(), faint.red()) << "but visibly blue";
}

TEST(ChartPainting, SkipsValuesThatAreNotFiniteAndDrawsTheRest) {
    Chart c;
    c.x = {QString(), kNaN, kInf, {}};  // shown as 0..1
    c.y = {QString(), 0.0, 1.0, {}};
    // The NaN and the infinite point cut the line in two, 0 to 0.2 and 0.8 to 1. The samples at
    // 0.1 and 0.9 want both pieces, and the one at 0.4 would turn red if the good points were
    // simply joined.
    c.lines.push_back({{{0.0, 0.5}, {0.2, 0.5}, {kNaN, 0.5}, {0.6, kInf}, {0.8, 0.5}, {1.0, 0.5}},
                       qv::ChartRed, Emphasis::Bold});
    c.bars = {{kNaN, qv::ChartBlue}};
    // One run has a single NaN end and the other reaches from minus to plus infinity. If the
    // second were clipped to the axis instead of left out, it would be drawn across the plot.
    c.rows.push_back({{{kNaN, 1.0}, {-kInf, kInf}}, kInf, qv::ChartBlue});
    c.markers.push_back({kNaN, QStringLiteral("x")});
    c.pointLabels.push_back({{kInf, 0.5}, QStringLiteral("x")});
    const Painted p = paintChart(c);
    EXPECT_EQ(at(p.image, p.px(0.1), p.py(0.5)), qv::chartColour(qv::ChartRed));
    EXPECT_EQ(at(p.image, p.px(0.9), p.py(0.5)), qv::chartColour(qv::ChartRed));
    EXPECT_NE(at(p.image, p.px(0.4), p.py(0.5)), qv::chartColour(qv::ChartRed)) << "broken at the NaN";
}

// ---- the widget -----------------------------------------------------------

TEST(ChartViewWidget, ShowsTheChartItIsGivenAndRepaintsOnChange) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The parent window owns the view. The test gets it back by the object name, which checks that
    // the constructor sets that name.
    layout->addWidget(new qv::ChartView(QStringLiteral("HurwiczChart"), &window));
    window.resize(500, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* view = window.findChild<qv::ChartView*>(QStringLiteral("HurwiczChart"));
    ASSERT_NE(view, nullptr);

    const Chart chart = coefficientChart();
    view->setChart(chart);
    // The layout's margins make the view smaller than the window, so the geometry has to come from
    // the view's own rectangle.
    const QRectF plot = qv::plotRect(chart, QRectF(view->rect()));
    const qv::ValueMapping xm = qv::xMapping(chart, plot), ym = qv::yMapping(chart, plot);
    const QPointF onEnvelope(xm.toPixel(0.2), ym.toPixel(0.82));
    EXPECT_EQ(at(view->grab().toImage(), onEnvelope.x(), onEnvelope.y()), qv::chartColour(qv::ChartRed));

    Chart changed = chart;
    changed.lines.back().colour = qv::ChartCyan;
    view->setChart(changed);
    EXPECT_EQ(at(view->grab().toImage(), onEnvelope.x(), onEnvelope.y()), qv::chartColour(qv::ChartCyan));

    // A new size lays the chart out anew.
    window.resize(700, 300);
    // Delivers the pending resize and layout events; before that view->rect() could still have the
    // old size.
    QApplication::processEvents();
    const QRectF wider = qv::plotRect(changed, QRectF(view->rect()));
    const QPointF moved(qv::xMapping(changed, wider).toPixel(0.2), qv::yMapping(changed, wider).toPixel(0.82));
    // If the sampled point hardly moved, the last check would pass even without a new layout.
    ASSERT_GT(std::hypot(moved.x() - onEnvelope.x(), moved.y() - onEnvelope.y()), 5.0);
    EXPECT_EQ(at(view->grab().toImage(), moved.x(), moved.y()), qv::chartColour(qv::ChartCyan));
}

// ---- files ----------------------------------------------------------------

struct ExportCase {
    const char* name;
    std::function<bool(const QString&, const Chart&)> write;
    std::function<void(const QString& path)> check;  // of a written file
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ChartExport : public ::testing::TestWithParam<ExportCase> {
protected:
    void SetUp() override {
        // A folder of its own: several runs of the suite may go on at once.
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("qv_chart_" + std::string(GetParam().name) + "_XXXXXX")).string();
        // mkdtemp writes the real name over the X characters in place. It needs a writable buffer,
        // and the pattern is the folder's path only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    QString in(const std::string& name) const { return QString::fromStdString((dir / name).string()); }
    int filesInDir() const {
        // Counts the entries directly in the folder, without descending; the default-constructed
        // iterator marks the end.
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }

    std::filesystem::path dir;
};

TEST_P(ChartExport, WritesAFileThatReadsBack) {
    // The name has a blank, Cyrillic letters and an ending that belongs to neither format, so the
    // writer cannot pick the format from the ending.
    const QString path = in("график Гурвица.out");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is meant to be longer than the new file. Written over without truncation it
    // would leave a tail of 'x', and the PDF would no longer end with its end mark.
    old.write(QByteArray(100000, 'x'));  // replaced whole
    old.close();
    ASSERT_TRUE(GetParam().write(path, estimatesChart()));
    GetParam().check(path);
    EXPECT_EQ(filesInDir(), 1) << "no temporary file left";
}

TEST_P(ChartExport, FailsWhereNoFileCanBeAndLeavesNone) {
    // A plain file where a folder is expected: "file/chart.out" cannot be created below it. It is
    // also the one entry that may remain at the end, so the missing folder must not be created
    // either.
    QFile blocker(in("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(GetParam().write(in("missing/chart.out"), estimatesChart()));
    EXPECT_FALSE(GetParam().write(in("file/chart.out"), estimatesChart()));
    EXPECT_FALSE(GetParam().write(QString(), estimatesChart()));
    EXPECT_FALSE(GetParam().write(QString::fromStdString(dir.string()), estimatesChart())) << "a folder";
    EXPECT_EQ(filesInDir(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Chart, ChartExport,
    ::testing::Values(
        ExportCase{"Png",
                   [](const QString& path, const Chart& c) { return qv::writeChartPng(path, c, {640, 400}); },
                   [](const QString& path) {
                       QImage image;
                       ASSERT_TRUE(image.load(path, "PNG"));
                       EXPECT_EQ(image.size(), QSize(640, 400));
                   }},
        ExportCase{"Pdf", [](const QString& path, const Chart& c) { return qv::writeChartPdf(path, c); },
                   [](const QString& path) {
                       QFile file(path);
                       ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                       const QByteArray bytes = file.readAll();
                       EXPECT_TRUE(bytes.startsWith("%PDF-"));
                       // The end mark may be followed by a line end, which trimmed() takes off.
                       EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartExportSizes, RefusesAPictureWithoutPixelsOrBeyondTheLimit) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_chart_sizes_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const QString path = QString::fromStdString((dir / "c.png").string());
    // A width of zero, a negative height and one pixel more than the limit. The folder exists and
    // can be written to, so a refusal comes from the size.
    for (QSize size : {QSize(0, 100), QSize(100, -1), QSize(qv::kMaxChartSide + 1, 10)}) {
        EXPECT_FALSE(qv::writeChartPng(path, estimatesChart(), size)) << size.width() << "x" << size.height();
        EXPECT_FALSE(QFile::exists(path));
    }
    std::filesystem::remove_all(dir);
}

// ---- shortened texts and dense files ---------------------------------------

// A legend, a category and a title too long for a small chart are shortened
// on it; the tool tip over them gives them whole.
TEST(ChartToolTips, GiveTheWholeTextOfWhatIsShortened) {
    Chart c;
    c.title = QString::fromUtf8("Очень длинный заголовок графика, который не помещается в узкую картинку целиком");
    const QString longName = QString::fromUtf8("№ 12 Альтернатива с очень длинным названием, которое не помещается");
    c.x.categories = {QString::fromUtf8("Первый критерий с длинным названием"), QString::fromUtf8("Второй")};
    c.y = {QString::fromUtf8("Предпочтение"), 0.0, 1.0, {}};
    c.lines.push_back({{{0, 0.2}, {1, 0.8}}, qv::ChartBlue, Emphasis::Normal});
    c.legend.push_back({longName, qv::ChartBlue, Emphasis::Normal});
    const QRectF area(0, 0, 420, 300);
    const QRectF plot = qv::plotRect(c, area);
    EXPECT_EQ(qv::chartToolTip(c, area, QPointF(area.center().x(), 12)), c.title);
    EXPECT_EQ(qv::chartToolTip(c, area, QPointF(area.right() - 20, plot.top() + 4)), longName);
    // The label of a category is centred on its index, so the tool tip is asked for 10 pixels
    // below the plot at the pixel of index 0.
    const double firstCategory = qv::xMapping(c, plot).toPixel(0.0);
    EXPECT_EQ(qv::chartToolTip(c, area, QPointF(firstCategory, plot.bottom() + 10)), c.x.categories[0]);
    EXPECT_EQ(qv::chartToolTip(c, area, plot.center()), QString());
}

// Thousands of background lines go into a PDF as one picture: the file
// stays small and quick to write; the highlighted line is drawn as a line.
TEST(ChartExportDense, PdfOfThousandsOfLinesHoldsThemAsOnePicture) {
    Chart c;
    c.x = {QStringLiteral("x"), 0.0, 39.0, {}};
    c.y = {QStringLiteral("y"), 0.0, 1.0, {}};
    for (int a = 0; a < 2000; ++a) {
        qv::ChartLine line{{}, qv::ChartGrey, Emphasis::Faint};
        // Gives heights from 0 to 0.99 in a zigzag; a = 1, k = 1 is 48 % 100 = 0.48. Since 37 *
        // 100 is a multiple of 100, the pattern repeats every 100 lines: 2,000 lines of 39
        // segments make 78,000 segments, of which 3,900 differ.
        for (int k = 0; k < 40; ++k) line.points.emplace_back(k, ((a * 37 + k * 11) % 100) / 100.0);
        c.lines.push_back(std::move(line));
    }
    c.lines.push_back({{{0, 0.1}, {39, 0.9}}, qv::ChartRed, Emphasis::Bold});
    QTemporaryDir dir;
    auto written = [&](const Chart& chart) {
        const QString file = dir.filePath(QStringLiteral("chart.pdf"));
        EXPECT_TRUE(qv::writeChartPdf(file, chart));
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Looks for the entry of an image object in the raw bytes, which works because a PDF writer
    // leaves object dictionaries uncompressed beside their streams.
    EXPECT_TRUE(written(c).contains("/Subtype /Image"));
    // A few lines stay lines.
    c.lines.erase(c.lines.begin(), c.lines.begin() + 1990);
    // Of the 2,001 lines ten faint ones and the bold one are left.
    EXPECT_FALSE(written(c).contains("/Subtype /Image"));
}

// Categories across with short forms: print shows the short forms (the
// caller names the categories whole beside the chart), the screen the
// categories themselves.
TEST(ChartCategoriesAcross, PrintShowsTheirShortFormsAndTheScreenTheirNames) {
    Chart named;
    named.x.title = QStringLiteral("Критерии");
    named.y = {QStringLiteral("y"), 0.0, 1.0, {}};
    for (int k = 0; k < 12; ++k) {
        named.x.categories << QStringLiteral("%1. Стоимость владения за пять лет").arg(k + 1);
        named.x.keys << QStringLiteral("%1.").arg(k + 1);
    }
    named.lines.push_back({{{0, 0.2}, {11, 0.8}}, qv::ChartBlue, Emphasis::Normal});
    // The reference chart carries the short forms as its actual categories. If print really
    // replaces the names, the two pictures agree pixel by pixel, layout included.
    Chart numbered = named;
    numbered.x.categories = named.x.keys;
    numbered.x.keys.clear();
    const QSize size(600, 360);
    named.wholeTexts = numbered.wholeTexts = true;
    EXPECT_EQ(qv::renderChart(named, size), qv::renderChart(numbered, size));
    EXPECT_EQ(qv::chartNoteEntries(named, size.width()).size(), 12);
    // The blank after the number becomes a no-break space, so that a wrapped note does not part
    // the number from its name.
    EXPECT_EQ(qv::chartNoteEntries(named, size.width()).front(), QStringLiteral("1.\u00A0Стоимость владения за пять лет"));
    named.wholeTexts = numbered.wholeTexts = false;
    EXPECT_NE(qv::renderChart(named, size), qv::renderChart(numbered, size));

    // Names that fit side by side stand whole in print too.
    Chart few = named;
    few.x.categories = {QStringLiteral("1. Цена"), QStringLiteral("2. Район"), QStringLiteral("3. Этаж")};
    few.x.keys = {QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("3.")};
    few.lines = {{{{0, 0.2}, {2, 0.8}}, qv::ChartBlue, Emphasis::Normal}};
    few.wholeTexts = true;
    // Where the names fit, the short forms must have no influence, so removing them changes
    // neither the picture nor the empty list of notes.
    Chart plain = few;
    plain.x.keys.clear();
    EXPECT_EQ(qv::renderChart(few, size), qv::renderChart(plain, size));
    EXPECT_TRUE(qv::chartNoteEntries(few, size.width()).isEmpty());
}

// Faint lines drawn once or many times over, and a faint line of a single
// point, look the same: the background of thousands of alternatives draws
// each of its segments once.
TEST(ChartFaintLines, RepeatedSegmentsDrawAsOnceAndSinglePointsStay) {
    Chart once;
    once.x = {QStringLiteral("x"), 0.0, 3.0, {}};
    once.y = {QStringLiteral("y"), 0.0, 1.0, {}};
    once.lines.push_back({{{0, 0.2}, {1, 0.7}, {2, 0.4}, {3, 0.9}}, qv::ChartGrey, Emphasis::Faint});
    // At 2.5 the other two lines pass about 0.65 and 0.23, so the point at 0.15 is not hidden by
    // them and leaves a trace of its own.
    once.lines.push_back({{{2.5, 0.15}}, qv::ChartGrey, Emphasis::Faint});
    once.lines.push_back({{{0, 0.9}, {3, 0.1}}, qv::ChartRed, Emphasis::Bold});
    Chart many = once;
    // The copies go in at the front, so the bold line stays last. Painted one over another, 3,001
    // thin smoothed strokes would add up to a darker line than a single one.
    for (int k = 0; k < 3000; ++k) many.lines.insert(many.lines.begin(), once.lines[0]);
    const QSize size(600, 360);
    EXPECT_EQ(qv::renderChart(once, size), qv::renderChart(many, size));
    Chart withoutPoint = once;
    withoutPoint.lines.erase(withoutPoint.lines.begin() + 1);
    // Guards the comparison above: without this check both pictures could agree because the single
    // point was drawn in neither.
    EXPECT_NE(qv::renderChart(once, size), qv::renderChart(withoutPoint, size));
}

}  // namespace
}  // namespace qvtest
