// Painting charts into pictures: the profile chart of 2,000 alternatives on
// 40 criteria (a few highlighted, the rest faint) into a 1200 x 700 image,
// and a coefficient chart of 2,000 straight lines. Runs on Qt's offscreen
// platform where there is no display.
#include "gui_bench.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/chart.h"

namespace {

using qvbench::median;


// Builds two charts from random numbers and times how long qv::paint takes to draw each into an
// image. The charts are complete before measure starts its clock, so only painting is timed. Fixed
// seeds give the same lines on every run with the same library, which keeps timings comparable.
qv::Chart profileChart(int alternatives, int criteria) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    qv::Chart c;
    c.title = QString::fromUtf8("Профили альтернатив");
    c.y = {QString::fromUtf8("Предпочтение"), 0.0, 1.0, {}};
    for (int k = 0; k < criteria; ++k) c.x.categories << QString::fromUtf8("Критерий %1").arg(k + 1);
    for (int a = 0; a < alternatives; ++a) {
        qv::ChartLine line;
        line.points.reserve(static_cast<std::size_t>(criteria));
        for (int k = 0; k < criteria; ++k) line.points.emplace_back(k, value(random));
        // With 2,000 alternatives this picks 0, 500, 1000 and 1500, which get colours 0 to 3.
        const bool highlighted = a % 500 == 0;
        line.colour = highlighted ? a / 500 : qv::ChartGrey;
        line.emphasis = highlighted ? qv::Emphasis::Bold : qv::Emphasis::Faint;
        c.lines.push_back(std::move(line));
    }
    // Must keep the step and colour rule of the bold lines above, or the legend would describe the
    // wrong ones. Captions count from 1, so a = 500 is shown as 501.
    for (int a = 0; a < alternatives; a += 500)
        c.legend.push_back({QString::fromUtf8("Альтернатива %1").arg(a + 1), a / 500, qv::Emphasis::Bold});
    return c;
}

qv::Chart coefficientChart(int alternatives) {
    std::mt19937 random(54321);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    qv::Chart c;
    c.x = {QString::fromUtf8("Коэффициент"), 0.0, 1.0, {}};
    c.y = {QString::fromUtf8("Оценка"), 0.0, 1.0, {}};
    for (int a = 0; a < alternatives; ++a) {
        // Scaling hi by a factor below 1 means no line rises from left to right: 0.8 with a factor
        // of 0.5 runs from 0.8 down to 0.4.
        const double hi = value(random), lo = hi * value(random);
        c.lines.push_back({{{0.0, hi}, {1.0, lo}}, a, qv::Emphasis::Normal});
    }
    c.markers.push_back({0.5, QStringLiteral("0,5")});
    return c;
}

void measure(const char* what, const qv::Chart& chart, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    // An odd number of runs gives the median a true middle element, the fourth of seven after
    // sorting.
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer clock;
        clock.start();
        QPainter painter(&image);
        qv::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), chart);
        // Ended before the clock is read so that finishing the painting is counted, and so that
        // the next run can open its own painter on the same image.
        painter.end();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("%s into %dx%d: median %.1f ms, best %.1f ms\n", what, size.width(), size.height(), median(times),
                *std::min_element(times.begin(), times.end()));
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is constructed, because Qt picks its platform plugin there.
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    measure("Profile chart, 2,000 alternatives x 40 criteria", profileChart(2000, 40), {1200, 700});
    measure("Coefficient chart, 2,000 lines", coefficientChart(2000), {1200, 700});
    return 0;
}
