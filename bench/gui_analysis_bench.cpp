// The decision analysis window on the generated project of 2,000
// alternatives and 40 criteria (Qt's offscreen platform where there is no
// display): from the click on its button until the window is shown, against
// the three methods' own buttons under all three conversions, and one step of
// the importance what-if slider until the chart is repainted, and every file
// the window saves (each chart as PNG and PDF, each table as CSV).
#include "gui_bench.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "analysis/robustness.h"
#include "app/analysis/analysis_tables.h"
#include "app/analysis/analysis_window.h"
#include "app/application.h"
#include "app/form1.h"
#include "app/result_windows.h"
#include "generated_project.h"
#include "platform/chart_export.h"
#include "platform/chart_view.h"

namespace {

// Clicks `button` and returns the seconds until a modal window named
// `windowName` is shown; closes it.
double untilShown(qv::Button* button, const QString& windowName) {
    QElapsedTimer clock;
    double seconds = -1;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal) return;
        if (modal->objectName() == windowName && modal->isVisible()) {
            if (seconds < 0) seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        } else {
            std::fprintf(stderr, "unexpected window: %s\n", qPrintable(modal->objectName()));
        }
        modal->reject();
    });
    poll.start();
    clock.start();
    button->click();
    return seconds;
}

double bestOf(int rounds, const std::function<double()>& run) {
    double best = 1e9;
    for (int k = 0; k < rounds; ++k) best = std::min(best, run());
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QTemporaryDir scratch;  // the files written, and the window's remembered size
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    qv::Application windows;
    qv::TForm1* form = windows.Form1();
    qv::setDecimalSeparator(',');  // the notation of the generated values
    // The number of alternatives may be given (10000 for the large project).
    const int alternatives = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::kAlternatives;
    bench::generate(form->project, alternatives);
    form->show();
    form->PageControl1->SetActivePage(form->TabSheet3);
    form->CheckBox1->setChecked(true);
    form->Edit6->SetText("0,3");
    QApplication::processEvents();

    // The three methods under each conversion, as the user would run them.
    double methods = 0.0;
    const std::pair<qv::RadioButton*, const char*> conversions[] = {
        {form->RadioButton4, "min-max"}, {form->RadioButton5, "/highest"}, {form->RadioButton6, "/100"}};
    for (const auto& [radio, name] : conversions) {
        radio->setChecked(true);
        const double seconds = bestOf(2, [&] {
            return untilShown(form->Button10, QStringLiteral("Form3")) + untilShown(form->Button11, QStringLiteral("Form4")) +
                   untilShown(form->Button12, QStringLiteral("Form6"));
        });
        std::printf("three methods' buttons under %-8s  %.3f s\n", name, seconds);
        methods += seconds;
    }
    std::printf("three methods under all three conversions: %.3f s\n", methods);

    form->RadioButton4->setChecked(true);
    const double window = bestOf(3, [&] { return untilShown(form->Button14, QStringLiteral("AnalysisWindow")); });
    std::printf("analysis window computed and shown:        %.3f s  (limit %.3f s)\n", window, methods + 0.5);

    // One what-if step: the slider moved, the label and the chart repainted.
    qv::AnalysisSettings settings;
    settings.coefficient = 0.3;
    settings.useImportance = true;
    qv::SilentHost host;
    qv::TAnalysisWindow analysisWindow(qv::analyseDecision(form->project, settings, windows.Form3()->Memo1->Lines(), host),
                                       false, form);
    analysisWindow.show();
    analysisWindow.findChild<QTabWidget*>(QStringLiteral("AnalysisPages"))->setCurrentIndex(2);
    auto* slider = analysisWindow.findChild<QSlider*>(QStringLiteral("WhatIfSlider"));
    auto* chart = analysisWindow.findChild<qv::ChartView*>(QStringLiteral("WhatIfChart"));
    QApplication::processEvents();
    chart->repaint();  // the picture of 2,000 lines, painted once
    std::vector<double> steps;
    for (int k = 0; k < 60; ++k) {
        QElapsedTimer clock;
        clock.start();
        slider->setValue(k % 2 == 0 ? std::min(slider->value() + 7, 100) : std::max(slider->value() - 3, 0));
        chart->repaint();
        QApplication::processEvents();
        steps.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(steps.begin(), steps.end());
    std::printf("what-if slider step redrawn: median %.2f ms, worst %.2f ms  (limit 50 ms)\n",
                steps[steps.size() / 2], steps.back());

    // Every file the window saves, as its buttons write them (limit 5 s each).
    auto seconds = [](const std::function<bool()>& write) {
        QElapsedTimer clock;
        clock.start();
        const bool ok = write();
        const double s = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        return ok ? s : -s;
    };
    const QString folder = scratch.path();
    for (const char* name : {"CoefficientChart", "StabilityChart", "WhatIfChart", "ProfileChart", "DegreeChart"}) {
        auto* view = analysisWindow.findChild<qv::ChartView*>(QString::fromLatin1(name));
        if (!view) continue;
        const qv::Chart& c = view->chart();
        int faint = 0, normal = 0, bold = 0;
        for (const qv::ChartLine& line : c.lines)
            (line.emphasis == qv::Emphasis::Faint ? faint : line.emphasis == qv::Emphasis::Bold ? bold : normal)++;
        const double png = seconds([&] { return qv::writeChartPng(folder + QStringLiteral("/c.png"), c, qv::TAnalysisWindow::pictureSize()); });
        const double pdf = seconds([&] { return qv::writeChartPdf(folder + QStringLiteral("/c.pdf"), c); });
        std::printf("%-17s PNG %.3f s, PDF %.3f s  (limit 5 s each; negative: not written); lines %d faint, %d normal, %d bold\n",
                    name, png, pdf, faint, normal, bold);
    }
    const qv::DecisionAnalysis& a = analysisWindow.analysis();
    const std::pair<const char*, qv::AnalysisTable> tables[] = {
        {"summary", qv::summaryTable(a)},         {"grid", qv::gridTable(a)},
        {"intervals", qv::coefficientTable(a)},   {"stability", qv::stabilityTable(a)},
        {"profiles", qv::profileTable(a)},        {"degrees", qv::degreeTable(a)}};
    for (const auto& [name, table] : tables) {
        const double csv = seconds([&] {
            return qv::writeCsvFile((folder + QStringLiteral("/t.csv")).toStdString(), table.toCsv(analysisWindow.exportContext()));
        });
        std::printf("%-17s CSV %.3f s  (limit 5 s)\n", name, csv);
    }
}
