// The decision report of large generated projects (40 criteria; 10,000 and
// 50,000 alternatives, or the counts given as arguments) with all three
// methods run, with and without «Полный список альтернатив»: the decision
// analysis, the document, the preview window, the PDF and the OpenDocument
// file. The full list is measured only up to `fullUpTo` alternatives
// (second argument; 10,000 by default): beyond it it takes minutes.
#include "gui_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "analysis/robustness.h"
#include "app/report/decision_report.h"
#include "app/report/decision_report_window.h"
#include "generated_project.h"

namespace {

using qvbench::seconds;

void measure(int alternatives, bool full) {
    qv::Project project;
    bench::generate(project, alternatives);
    qv::DecisionReportContent content;
    content.project = &project;
    content.run = {true, true, true};
    content.criteriaFile = QStringLiteral("Noname.dmf");
    content.alternativesFile = QStringLiteral("Noname.dma");
    content.when = QDateTime::currentDateTime();
    content.fullList = full;
    qv::AnalysisSettings settings;
    settings.coefficient = 0.3;
    settings.useImportance = true;
    qv::SilentHost host;
    std::printf("%d x 40, %s:\n", alternatives, full ? "full list" : "short list");
    const double analysis = seconds([&] { content.analysis = qv::analyseDecision(project, settings, {}, host); });
    std::printf("  decision analysis:              %.3f s\n", analysis);
    std::unique_ptr<QTextDocument> document;
    const double build = seconds([&] { document = qv::buildDecisionReport(content, qv::ChartForm::Drawing, &host); });
    std::printf("  document built:                 %.3f s\n", build);
    int pages = 0;
    std::unique_ptr<QTextDocument> shown = qv::buildDecisionReport(content, qv::ChartForm::Drawing, &host);
    const double preview = seconds([&] {
        qv::TDecisionReportWindow window(std::move(shown), content, false);
        window.show();
        qvbench::settle(&window);
        pages = window.Preview->pageCount();
    });
    std::printf("  window with preview shown:      %.3f s  (%d pages)\n", preview, pages);
    std::printf("  analysis + document + window:   %.3f s\n", analysis + build + preview);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Decision.pdf"));
    const double pdfWrite = seconds([&] { qv::writeDecisionPdf(*document, pdf); });
    std::printf("  PDF written:                    %.3f s  (%lld KB)\n", pdfWrite, QFile(pdf).size() / 1024);
    const QString odt = dir.filePath(QStringLiteral("Decision.odt"));
    const double odtWrite = seconds([&] { qv::writeDecisionOdt(content, odt); });
    std::printf("  OpenDocument written:            %.3f s  (%lld KB)\n", odtWrite, QFile(odt).size() / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    qv::setDecimalSeparator(',');  // the notation of the generated values
    const int fullUpTo = argc > 2 ? std::atoi(argv[2]) : 10000;
    std::vector<int> sizes{10000, 50000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    for (const int n : sizes) {
        measure(n, false);
        if (n <= fullUpTo) measure(n, true);
    }
}
