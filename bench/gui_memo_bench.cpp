// A result of 250,000 lines put into each result window's memo, the window
// shown and painted once; then reading the lines back. Runs on Qt's offscreen
// platform where there is no display.
#include "gui_bench.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/result_windows.h"
#include "runtime/text.h"

namespace {

using namespace qv::literals;
using qvbench::median;
using qvbench::settle;


// Lines like those of a large linguistic result: a block per alternative.
std::vector<std::string> resultLines(std::size_t count) {
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; lines.size() < count; ++i) {
        lines.push_back("Альтернатива: Вариант номер "_cp + std::to_string(i));
        lines.push_back("    Отношение предпочтительности: "_cp + std::to_string(i % 97) + ",25");
        lines.push_back("    Оценка по критерию Стоимость: 0,"_cp + std::to_string(i % 1000));
        lines.push_back("");
    }
    lines.resize(count);
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qv::Application windows;
    const std::vector<std::string> lines = resultLines(250000);
    const std::pair<const char*, qv::TResultWindow*> forms[] = {
        {"Form3", windows.Form3()}, {"Form4", windows.Form4()}, {"Form6", windows.Form6()}};
    for (const auto& [name, window] : forms) {
        window->setModal(false);
        std::vector<double> times, reads;
        for (int run = 0; run < 5; ++run) {
            window->Memo1->Clear();
            QApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            window->Memo1->SetLines(lines);
            window->show();
            window->grab();  // the first paint
            QApplication::processEvents();
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            const std::size_t n = window->Memo1->Lines().size();
            reads.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            window->hide();
            if (n != lines.size()) std::printf("%s: %zu lines read back\n", name, n);
        }
        std::printf("%s: SetLines of 250,000 lines + show + first paint: median %.1f ms, best %.1f ms; "
                    "Lines(): median %.1f ms\n",
                    name, median(times), *std::min_element(times.begin(), times.end()), median(reads));
    }
    // The user's first keystroke in the editable window moves the 250,000
    // lines into the editing document; reading them back from it.
    qv::TResultWindow* form6 = windows.Form6();
    form6->Memo1->SetLines(lines);
    form6->show();
    form6->grab();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(form6->Memo1, &press);
    form6->grab();
    QApplication::processEvents();
    const double firstKey = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    const std::size_t n = form6->Memo1->Lines().size();
    std::printf("Form6: first keystroke in 250,000 lines (into editing): %.1f ms; Lines() while editing: %.1f ms "
                "(%zu lines)\n",
                firstKey, static_cast<double>(clock.nsecsElapsed()) / 1e6, n);
}
