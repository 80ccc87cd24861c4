// The three calculation buttons on the real windows (Qt's offscreen platform
// where there is no display), on the generated project of 2,000 alternatives
// and 40 criteria: from the click until the result window is shown, and
// showing a text of 250,000 lines in a result window.
#include "gui_bench.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/linguistic.h"
#include "app/application.h"
#include "app/form1.h"
#include "app/result_windows.h"
#include "generated_project.h"

namespace {

// Clicks `button` and returns the seconds until `window` is shown; closes it.
double untilShown(qv::Button* button, QDialog* window) {
    QElapsedTimer clock;
    double seconds = -1;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == window && window->isVisible()) {
            if (seconds < 0) seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            window->reject();
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            // Nothing else is expected: say what it was and go on.
            std::fprintf(stderr, "unexpected window: %s\n", qPrintable(other->objectName()));
            other->reject();
        }
    });
    poll.start();
    clock.start();
    button->click();
    return seconds;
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
    QApplication::processEvents();

    std::printf("Button10 (primary analysis):     %.3f s\n", untilShown(form->Button10, windows.Form3()));
    form->Edit6->SetText("0,3");
    std::printf("Button11 (Hurwicz method):       %.3f s\n", untilShown(form->Button11, windows.Form4()));
    const double linguistic = untilShown(form->Button12, windows.Form6());
    std::printf("Button12 (linguistic method):    %.3f s  (%d lines)\n", linguistic, windows.Form6()->Memo1->LineCount());

    // A text of 250,000 lines into a result window, and the window shown.
    std::vector<std::string> lines;
    qv::SilentHost host;
    std::vector<int> all;
    for (int k = 1; k <= bench::kAlternatives; ++k) all.push_back(k);
    qv::runLinguistic(form->project, qv::Conversion::MinMax, qv::ConsideredChoice::All, all, host, lines);
    lines.resize(250000, std::string("    Отношение предпочтительности: 1"));
    QElapsedTimer clock;
    clock.start();
    windows.Form4()->Memo1->SetLines(lines);
    windows.Form4()->show();
    windows.Form4()->grab();
    QApplication::processEvents();
    std::printf("250,000 lines shown:             %.3f s\n", static_cast<double>(clock.nsecsElapsed()) / 1e9);
    windows.Form4()->hide();
}
