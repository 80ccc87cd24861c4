// The charts of the decision report of large generated projects (40
// criteria; 10,000 and 50,000 alternatives, or the count given as the first
// argument; all three methods, the coefficient 0.3 with importance): how
// long each is built from the analysis and painted at the report's chart
// size into a picture, once as large and once twice as large: which chart
// the time of the report window and of its PDF goes to.
#include "gui_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "analysis/robustness.h"
#include "app/analysis/analysis_charts.h"
#include "generated_project.h"
#include "platform/chart.h"

namespace {

using qvbench::seconds;

void measure(const char* what, const std::function<qv::Chart()>& make) {
    qv::Chart chart;
    const double build = seconds([&] { chart = make(); });
    std::size_t points = 0;
    for (const qv::ChartLine& line : chart.lines) points += line.points.size();
    // The report's charts are 600 x 360 points: painted at that size (as
    // the preview shows a page on the screen) and twice as large.
    const QSizeF area(600.0, 360.0);
    double painted[2] = {0.0, 0.0};
    for (int scale = 1; scale <= 2; ++scale) {
        QImage image((area * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        painted[scale - 1] = seconds([&] {
            QPainter painter(&image);
            painter.scale(scale, scale);
            qv::paint(painter, QRectF(QPointF(0, 0), area), chart);
        });
    }
    std::printf("  %-18s built %.3f s, painted %.3f s (x2: %.3f s)  (%zu lines, %zu points)\n", what, build,
                painted[0], painted[1], chart.lines.size(), points);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    qv::setDecimalSeparator(',');
    std::vector<int> sizes{10000, 50000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    for (const int n : sizes) {
        qv::Project project;
        bench::generate(project, n);
        qv::AnalysisSettings settings;
        settings.coefficient = 0.3;
        settings.useImportance = true;
        qv::SilentHost host;
        const qv::DecisionAnalysis a = qv::analyseDecision(project, settings, {}, host);
        std::printf("%d x 40:\n", n);
        measure("coefficient chart", [&] { return qv::coefficientChart(a); });
        measure("stability chart", [&] { return qv::stabilityChart(a); });
        measure("profile chart", [&] { return qv::profileChart(a, {}); });
        measure("degree chart", [&] { return qv::degreeChart(a); });
    }
}
