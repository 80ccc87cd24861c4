// The decision report on the generated project of 2,000 alternatives and
// 40 criteria with all three methods run (Qt's offscreen platform where
// there is no display): the document built, the PDF and the OpenDocument
// file written, the preview shown, and the whole command from the click on
// its button until its window is shown.
#include "gui_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "analysis/robustness.h"
#include "app/application.h"
#include "app/report/decision_report.h"
#include "app/report/decision_report_window.h"
#include "app/form1.h"
#include "app/result_windows.h"
#include "generated_project.h"

namespace {

using qvbench::seconds;

// Clicks `button` and returns the seconds until the report window is shown
// with its preview; closes it.
double untilShown(qv::Button* button) {
    // The timer can only fire while click() runs an event loop of its own, as a modal window does,
    // so the lambda works from inside the click and the function returns once that loop has ended.
    QElapsedTimer clock;
    // Stays -1 if no report window was seen, so a negative figure in the output means the command
    // showed none.
    double shown = -1;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = dynamic_cast<qv::TDecisionReportWindow*>(QApplication::activeModalWidget());
        // Another modal dialog opened on the way is rejected, since it would otherwise hold
        // click() up; with no modal widget both casts give null and the next tick looks again.
        if (!window) {
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->reject();
            return;
        }
        if (!window->isVisible()) return;
        // Only the first sighting counts: a further tick before the window has gone must not
        // overwrite the time.
        if (shown < 0) shown = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        window->reject();
    });
    poll.start();
    clock.start();
    button->click();
    return shown;
}

void closeNextModal() {
    // A zero timer runs on a coming pass of the event loop, here that of the dialog about to open.
    // Until a dialog is active the function queues itself again, so one call closes one dialog.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        else closeNextModal();
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    qv::Application windows;
    qv::TForm1* form = windows.Form1();
    qv::setDecimalSeparator(',');  // the notation of the generated values
    bench::generate(form->project);
    form->show();
    form->PageControl1->SetActivePage(form->TabSheet3);
    form->CheckBox1->setChecked(true);
    form->Edit6->SetText("0,3");
    QApplication::processEvents();
    for (qv::Button* b : {form->Button10, form->Button11, form->Button12}) {
        // Queued before the click, because click() does not return while the result dialog is
        // open.
        closeNextModal();
        b->click();
    }

    qv::DecisionReportContent content;
    content.project = &form->project;
    content.run = {true, true, true};
    content.criteriaFile = QStringLiteral("Noname.dmf");
    content.alternativesFile = QStringLiteral("Noname.dma");
    content.when = QDateTime::currentDateTime();
    qv::AnalysisSettings settings;
    // The same coefficient as the "0,3" typed into Edit6, so the direct calls below match what the
    // form was given.
    settings.coefficient = 0.3;
    settings.useImportance = true;
    qv::SilentHost host;
    const double analysis = seconds([&] {
        content.analysis = qv::analyseDecision(form->project, settings, windows.Form3()->Memo1->Lines(), host);
    });
    std::printf("decision analysis:               %.3f s\n", analysis);

    std::unique_ptr<QTextDocument> document;
    const double build = seconds([&] { document = qv::buildDecisionReport(content, qv::ChartForm::Drawing, &host); });
    std::printf("document built:                  %.3f s\n", build);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Decision.pdf"));
    // The PDF has to be written before the preview, which takes the document over by move and
    // leaves this pointer null.
    const double pdfWrite = seconds([&] { qv::writeDecisionPdf(*document, pdf); });
    std::printf("PDF written:                     %.3f s  (%lld KB)\n", pdfWrite, QFile(pdf).size() / 1024);

    const QString odt = dir.filePath(QStringLiteral("Decision.odt"));
    const double odtWrite = seconds([&] { qv::writeDecisionOdt(content, odt); });
    std::printf("OpenDocument written:            %.3f s  (%lld KB)\n", odtWrite, QFile(odt).size() / 1024);

    int pages = 0;
    const double preview = seconds([&] {
        // The window lives only inside the lambda, so the page count is copied out before it is
        // destroyed.
        qv::TDecisionReportWindow window(std::move(document), content, false, form);
        window.show();
        qvbench::settle(&window);
        pages = window.Preview->pageCount();
    });
    std::printf("preview shown:                   %.3f s  (%d pages)\n", preview, pages);

    const double command = untilShown(form->DecisionReportButton);
    std::printf("click to report window shown:    %.3f s\n", command);
}
