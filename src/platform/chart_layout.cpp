#include "platform/chart_layout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

#include "platform/fonts.h"
#include "runtime/numbers.h"

namespace qv::chart_layout {

constexpr double kPixelsPerXTick = 80.0;
constexpr double kPixelsPerYTick = 40.0;

int tickCount(double pixels, double perTick) {
    return std::clamp(static_cast<int>(std::clamp(pixels / perTick, 0.0, 100.0)), 2, 11);
}



bool isFreeOf(const std::vector<QRectF>& taken, const QRectF& box) {
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& r) { return r.intersects(box); });
}

double widestText(const QFontMetricsF& fm, const QStringList& texts, double cap) {
    double w = 0.0;
    for (const QString& t : texts) {
        w = std::max(w, fm.horizontalAdvance(t));
        if (w >= cap) return cap;
    }
    return w;
}

QStringList tickTexts(const std::vector<double>& ticks) {
    QStringList out;
    for (double t : ticks) out << tickLabel(t);
    return out;
}

// Every n-th of `count` categories labelled so that labels `size` apart fit
// into slots `slot` pixels wide.
int labelEvery(double slot, double size, qsizetype count) {
    if (!(slot > 0.0)) return static_cast<int>(std::max<qsizetype>(count, 1));
    const double every = std::ceil((size + 4.0) / slot);
    return static_cast<int>(std::clamp(every, 1.0, static_cast<double>(std::max<qsizetype>(count, 1))));
}

QFont titleFont() {
    QFont bold = chartFont();
    bold.setBold(true);
    return bold;
}

// A text in lines of whole words that fit `width`, at most `most`; a word
// wider than the line, or what the last line cannot hold, is shortened with
// "…" (the tool tip has the whole text).
QStringList wrappedLines(const QString& text, double width, const QFontMetricsF& fm, int most) {
    const int kMostLines = std::max(most, 1);
    QStringList lines;
    QString current;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < words.size(); ++k) {
        const QString tried = current.isEmpty() ? words[k] : current + QLatin1Char(' ') + words[k];
        if (current.isEmpty() || fm.horizontalAdvance(tried) <= width) {
            current = tried;
            continue;
        }
        if (lines.size() == kMostLines - 1) {
            // The rest on the last line, shortened if it must be.
            for (qsizetype j = k; j < words.size(); ++j) current += QLatin1Char(' ') + words[j];
            break;
        }
        lines << current;
        current = words[k];
    }
    if (!current.isEmpty()) lines << current;
    for (QString& l : lines) l = fm.elidedText(l, Qt::ElideRight, width);
    return lines;
}

// The title: up to three lines.
QStringList titleLines(const QString& title, double width) {
    return wrappedLines(title, width, QFontMetricsF(titleFont()), 3);
}

// A legend entry: up to two lines beside its swatch where texts are to be
// whole, else one.
QStringList legendLines(const Chart& chart, const QString& text, double width) {
    return wrappedLines(text, width, QFontMetricsF(chartFont()), chart.wholeTexts ? 2 : 1);
}

// A category noted whole beside its chart: its short form stays on one line
// with the name it stands for ("7.\u00A0the whole name").
QString notedEntry(const QString& key, const QString& text) {
    return text.startsWith(key + QLatin1Char(' ')) ? key + QChar(0xA0) + text.mid(key.size() + 1) : text;
}

// The side axis's labels in a label column at most `most` wide: where
// texts are to be whole, a category wider than that shows its short form
// and is listed (whole) in `noted`.
QStringList sideLabels(const Chart& chart, double most, const QFontMetricsF& fm, QStringList* noted) {
    QStringList labels;
    const bool keyed = chart.wholeTexts && chart.y.keys.size() == chart.y.categories.size();
    for (qsizetype k = 0; k < chart.y.categories.size(); ++k) {
        const QString& text = chart.y.categories[k];
        if (keyed && fm.horizontalAdvance(text) > most) {
            labels << chart.y.keys[k];
            const QString& key = chart.y.keys[k];
            if (noted) *noted << notedEntry(key, text);
        } else {
            labels << text;
        }
    }
    return labels;
}

// The labels under the plot of a category x axis, across `width`: in print,
// where the axis has short forms and its categories do not all fit side by
// side whole, the short forms, the categories listed whole in `noted` (for
// the caller to give beside the chart); else the categories.
QStringList acrossLabels(const Chart& chart, double width, const QFontMetricsF& fm, QStringList* noted) {
    const QStringList& categories = chart.x.categories;
    if (!chart.wholeTexts || chart.x.keys.size() != categories.size() || categories.isEmpty()) return categories;
    const double slot = width / static_cast<double>(categories.size());
    if (widestText(fm, categories, width) + 4.0 <= slot) return categories;
    for (qsizetype k = 0; k < categories.size(); ++k) {
        const QString& key = chart.x.keys[k];
        const QString& text = categories[k];
        if (noted) *noted << notedEntry(key, text);
    }
    return chart.x.keys;
}

Layout computeLayoutWith(const Chart& chart, const QRectF& area, int topRows) {
    const QFontMetricsF fm(chartFont());
    const double line = fm.height();
    Layout l;
    l.area = area;
    QRectF inner = area.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const double fullWidth = inner.width();
    if (!chart.title.isEmpty()) {
        const double lines = static_cast<double>(titleLines(chart.title, inner.width()).size());
        const double height = lines * QFontMetricsF(titleFont()).height();
        l.titleBox = QRectF(inner.left(), inner.top(), inner.width(), height + kGap);
        inner.setTop(inner.top() + height + 2 * kGap);
    }
    if (!chart.legend.empty()) {
        QStringList texts;
        for (const auto& e : chart.legend) texts << e.text;
        const double w = std::min(kSwatch + 2 * kGap + widestText(fm, texts, inner.width()), inner.width() / 3);
        l.legendBox = QRectF(inner.right() - w, inner.top(), w, inner.height());
        inner.setRight(inner.right() - w - 2 * kGap);
    }
    if (chart.y.isCategory()) {
        // Categories in their short forms are given whole in a note across
        // the bottom, one after another, wrapped between words; the note
        // leaves the plot at least half of the height.
        QStringList noted;
        l.yLabels = sideLabels(chart, inner.width() / 4, fm, &noted);
        l.noted = noted;
        if (!noted.isEmpty() && chart.noteInside) {
            l.noteLines = wrappedLines(noted.join(QStringLiteral("; ")), fullWidth, fm, 10000);
            const auto fitting = static_cast<qsizetype>(std::max(std::floor(inner.height() / 2 / line), 1.0));
            if (l.noteLines.size() > fitting) l.noteLines = l.noteLines.mid(0, fitting);
            const double height = line * static_cast<double>(l.noteLines.size());
            l.noteBox = QRectF(area.left() + kMargin, inner.bottom() - height, fullWidth, height);
            inner.setBottom(inner.bottom() - height - 2 * kGap);
        }
    }
    l.bottom = inner.bottom();
    const double xTitle = chart.x.title.isEmpty() ? 0.0 : line + kGap;
    const double yTitle = chart.y.title.isEmpty() ? 0.0 : line + kGap;
    l.markerRows = topRows;
    // The upper half of the top tick label, or the markers' labels.
    const double topRoom = l.markerRows > 0 ? l.markerRows * line + 2 : line / 2;

    // The x labels' height decides the plot's height, which decides the y
    // ticks and their width, which decides the plot's width and whether the
    // x category labels fit across; upright labels take a second pass.
    if (chart.x.isCategory()) l.xLabels = acrossLabels(chart, inner.width(), fm, &l.noted);
    const double xCategoryWidth = widestText(fm, l.xLabels, inner.height() * 0.3);
    for (int pass = 0; pass < 2; ++pass) {
        l.xLabelHeight = l.xVertical ? xCategoryWidth : line;
        const double bottom = inner.bottom() - xTitle - l.xLabelHeight - kTick - kGap;
        const double top = inner.top() + topRoom;
        const double height = std::max(bottom - top, 1.0);
        if (chart.y.isCategory()) {
            l.yLabelWidth = widestText(fm, l.yLabels, inner.width() / 4);
            l.yEvery = labelEvery(height / static_cast<double>(chart.y.categories.size()), line,
                                  chart.y.categories.size());
        } else {
            const auto [lo, hi] = axisRange(chart.y);
            l.yTicks = niceTicks(lo, hi, tickCount(height, kPixelsPerYTick));
            l.yLabelWidth = widestText(fm, tickTexts(l.yTicks), inner.width() / 4);
        }
        double left = inner.left() + yTitle + l.yLabelWidth + kTick + kGap;
        double right = inner.right();
        if (!chart.x.isCategory()) {
            // Room for the half of the last tick label beyond the plot.
            const auto [lo, hi] = axisRange(chart.x);
            const QStringList ends = {tickLabel(lo), tickLabel(hi)};
            right -= std::min(widestText(fm, ends, inner.width() / 4) / 2, inner.width() / 8);
        }
        const double width = std::max(right - left, 1.0);
        l.plot = QRectF(left, top, width, height);
        if (chart.x.isCategory()) {
            const double slot = width / static_cast<double>(chart.x.categories.size());
            if (pass == 0 && xCategoryWidth + 4.0 > slot && xCategoryWidth > line) {
                l.xVertical = true;
                continue;
            }
            l.xEvery = labelEvery(slot, l.xVertical ? line : xCategoryWidth, chart.x.categories.size());
        } else {
            const auto [lo, hi] = axisRange(chart.x);
            l.xTicks = niceTicks(lo, hi, tickCount(width, kPixelsPerXTick));
        }
        break;
    }
    return l;
}

// The texts above the plot: the markers' labels, then the top labels.
struct TopText {
    double x;
    const QString* text;
};
std::vector<TopText> topTexts(const Chart& chart) {
    std::vector<TopText> texts;
    for (const ChartMarker& m : chart.markers) texts.push_back({m.x, &m.label});
    for (const ChartTopLabel& t : chart.topLabels) texts.push_back({t.x, &t.text});
    return texts;
}

// Sets each text above the plot in the lowest row where it is clear of the
// texts there (centred on its x, kept inside the area), at most `mostRows`
// rows; returns the rows taken.
int placeTopTexts(const Chart& chart, Layout& l, int mostRows) {
    const QFontMetricsF fm(chartFont());
    const double line = fm.height();
    const ValueMapping xm = xMapping(chart, l.plot);
    const std::vector<TopText> texts = topTexts(chart);
    l.topBoxes.assign(texts.size(), QRectF());
    std::vector<std::vector<QRectF>> rows;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (!std::isfinite(texts[k].x) || texts[k].text->isEmpty()) continue;
        const double px = xm.toPixel(texts[k].x);
        if (px < l.plot.left() - 0.5 || px > l.plot.right() + 0.5) continue;
        const double w = fm.horizontalAdvance(*texts[k].text) + 2;
        const double lowest = l.area.left() + kMargin, highest = std::max(l.area.right() - kMargin - w, lowest);
        // Centred on its x, else moved sideways as far as it still stands
        // over its x, the nearer the better; in the lowest row that has room.
        std::vector<double> lefts = {px - w / 2};
        for (double shift = 2.0; shift < w / 2; shift += 2.0) {
            lefts.push_back(px - w / 2 - shift);
            lefts.push_back(px - w / 2 + shift);
        }
        for (int r = 0; r < mostRows && l.topBoxes[k].isEmpty(); ++r) {
            if (static_cast<std::size_t>(r) == rows.size()) rows.emplace_back();
            for (const double left : lefts) {
                const QRectF box(std::clamp(left, lowest, highest), l.plot.top() - 2 - (r + 1) * line, w, line);
                // A few pixels apart, so that two numbers never read as one.
                if (!isFreeOf(rows[static_cast<std::size_t>(r)], box.adjusted(-3, 0, 3, 0))) continue;
                rows[static_cast<std::size_t>(r)].push_back(box);
                l.topBoxes[k] = box;
                break;
            }
        }
    }
    int used = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows[r].empty()) used = static_cast<int>(r) + 1;
    return used;
}

// The layout with as many rows above the plot as its texts need: the rows
// take height from the plot, which may change the ticks' width and so the
// plot's width and where the texts fall; a few rounds settle it.
Layout computeLayout(const Chart& chart, const QRectF& area) {
    const double line = QFontMetricsF(chartFont()).height();
    // At most a third of the area above the plot, and two rows always.
    const int mostRows = std::max(2, static_cast<int>(std::clamp(area.height() / 3 / line, 0.0, 50.0)));
    const int spare = chart.spareTopRow ? 1 : 0;
    int rows = 0;
    for (const TopText& t : topTexts(chart)) rows = std::max(rows, t.text->isEmpty() || !std::isfinite(t.x) ? 0 : 1);
    Layout l = computeLayoutWith(chart, area, rows + spare);
    for (int round = 0; round < 4; ++round) {
        const int needed = placeTopTexts(chart, l, mostRows);
        if (needed <= rows) break;
        rows = needed;
        l = computeLayoutWith(chart, area, rows + spare);
    }
    placeTopTexts(chart, l, rows);
    // The spare row is the highest.
    if (spare > 0)
        l.spareRow = QRectF(area.left() + kMargin, l.plot.top() - 2 - (rows + 1) * line, area.width() - 2 * kMargin, line);
    return l;
}

}  // namespace qv::chart_layout
