/*
 * Draws a function's curve and value dots over a tinted 0..100 band and words a short note on how
 * many values fall outside it. ShowFunction hands the text and values to previewFunction, keeps
 * the result in preview_, and builds both chart and note from it, so the two agree. Blank,
 * overlong and unreadable functions return early with no curve. Clear is the common empty state,
 * which the constructor also uses once both child widgets exist.
 */
#include "editors/function_plot.h"

#include <QVBoxLayout>

#include "platform/guard.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// The chart with the band 0..100 and the axes over `xMin`..`xMax`, the
// values' range joined with 0..100 up the side.
Chart emptyChart(double xMin, double xMax) {
    Chart c;
    c.x.min = xMin;
    c.x.max = xMax;
    c.y.min = 0.0;
    c.y.max = 100.0;
    c.bands.push_back({0.0, 100.0, ChartGreen});
    return c;
}

}  // namespace

// The Russian noun follows the last digit, except that 11 to 14 take the general form: 21 gives
// "значение", 3 gives "значения", while 12 and 5 give "значений".
QString valuesCount(int count) {
    const int lastTwo = count % 100, last = count % 10;
    const char* word = "значений";
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) word = "значение";
        else if (last >= 2 && last <= 4) word = "значения";
    }
    return QString::number(count) + QLatin1Char(' ') + ui(word);
}

FunctionPlot::FunctionPlot(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // The note goes where the window puts it (under the field); it is the
    // plot's all the same.
    note_ = new QLabel(parent);
    note_->setObjectName(QStringLiteral("FunctionPlotNote"));
    QFont small = note_->font();
    small.setPixelSize(10);
    note_->setFont(small);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long note must not widen the group: it wraps in two lines, and its
    // tooltip is whole.
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    note_->setFixedHeight(2 * QFontMetrics(small).lineSpacing() + 2);
    chart_ = new ChartView(QStringLiteral("FunctionChart"), this);
    chart_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    chart_->setFixedHeight(70);
    v->addWidget(chart_);
    setFixedWidth(160);
    Clear();
}

void FunctionPlot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // An unset std::function would throw when called, so a plot without a handler is simply shown.
    if (OnShow) runGuarded(OnShow);
}

void FunctionPlot::Clear() {
    // Preview() must not go on reporting the function shown before.
    preview_ = FunctionPreview();
    chart_->setChart(emptyChart(0.0, 100.0));
    chart_->setToolTip(QString());
    note_->setText(QString());
    note_->setToolTip(QString());
}

void FunctionPlot::ShowFunction(const std::string& function, std::vector<double> values) {
    if (function.find_first_not_of(" \t\r\n") == std::string::npos) {
        Clear();
        return;
    }
    if (function.size() > kLongestPlotted) {  // a pasted file: not drawn, nothing waits for it
        Clear();
        note_->setText(ui("Функция слишком длинная для графика"));
        return;
    }
    // Asked before the values are moved into the preview, after which the vector's content can't
    // be relied on.
    const bool none = values.empty();
    preview_ = previewFunction(function, std::move(values), kCurveSamples);
    Chart c = emptyChart(preview_.xMin, preview_.xMax);
    if (!preview_.readable) {
        chart_->setChart(std::move(c));
        note_->setText(ui("Функцию нельзя вычислить"));
        return;
    }
    // The range starts as the band and only grows: results from 20 to 130 give 0..130. A
    // non-finite result is skipped, as it would leave the axis without usable limits.
    double lo = 0.0, hi = 100.0;
    auto widen = [&](double y) {
        if (std::isfinite(y)) {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    };
    ChartLine curve;
    curve.colour = ChartBlue;
    for (const auto& [x, y] : preview_.curve) {
        widen(y);
        curve.points.emplace_back(x, y);
    }
    c.lines.push_back(std::move(curve));
    for (const PreviewPoint& p : preview_.points) {
        if (!p.defined) continue;
        widen(p.value);
        // The colour is decided by raw, but the dot's height by value.
        const bool outside = p.raw < 0 || p.raw > 100;
        c.pointLabels.push_back({QPointF(p.x, p.value), QString(), outside ? ChartRed : ChartBlack});
    }
    c.y.min = lo;
    c.y.max = hi;
    chart_->setChart(std::move(c));

    QStringList notes;
    // Three values outside and one undefined read "3 значения вне 0..100; 1 значение вне области
    // определения"; with undefined ones alone, just the second part appears.
    if (none) notes << ui("Значений у альтернатив нет: x от 0 до 100");
    else if (preview_.outside == 0 && preview_.undefined == 0) notes << ui("Все значения в 0..100");
    else if (preview_.outside > 0) notes << valuesCount(preview_.outside) + ui(" вне 0..100");
    if (preview_.undefined > 0) notes << valuesCount(preview_.undefined) + ui(" вне области определения");
    note_->setText(notes.join(QStringLiteral("; ")));
    note_->setToolTip(note_->text());
}

}  // namespace qv
