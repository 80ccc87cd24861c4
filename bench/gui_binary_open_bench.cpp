// Opening a 50 MB binary file as a list, on the real windows: how long the
// window is busy from the confirmation to the painted tree, for the kinds of
// binary that reach the tree differently (a zero byte ends the text early;
// without zero bytes the lines become nodes; without line ends either, the
// whole file is one node text).
#include "gui_bench.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <random>
#include <string>

#include "app/application.h"
#include "analysis/check.h"
#include "app/form1.h"
#include "platform/boxes.h"

namespace {

using qvbench::settle;

constexpr std::size_t kSize = 50u * 1024 * 1024;


// Random bytes, leaving out those in `excluded`.
std::string randomBytes(const std::string& excluded) {
    std::mt19937 rng(12345);
    std::string bytes(kSize, '\0');
    for (char& b : bytes) {
        do b = static_cast<char>(rng() & 0xFF);
        while (excluded.find(b) != std::string::npos);
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qv::Application windows;
    qv::TForm1* form = windows.Form1();
    form->show();
    settle(form);
    // A failed read shows its message box; answer it at once.
    int messages = 0;
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++messages;
            box->accept();
        }
    });
    answer.start();

    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::string excluded;
    };
    const Case cases[] = {
        {"random bytes", std::string()},
        {"no zero byte", std::string(1, '\0')},
        {"no zero byte, no TAB", std::string("\0\t", 2)},
        {"no zero byte, no TAB, CR or LF (one line)", std::string("\0\t\r\n", 4)},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("binary.dmf"));
        {
            const std::string bytes = randomBytes(c.excluded);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        form->project.criteria.clear();
        settle(form);
        messages = 0;
        QElapsedTimer clock;
        clock.start();
        form->OpenDialog1->SetFileName(path);
        form->OpenDMP();
        const double readMs = clock.nsecsElapsed() / 1e6;
        settle(form);
        const double totalMs = clock.nsecsElapsed() / 1e6;
        std::printf("50 MB binary, %s: %zu nodes, %s; read %.0f ms, read and painted %.0f ms\n", c.what,
                    form->project.criteria.nodeCount(), messages ? "refused with the message" : "opened", readMs,
                    totalMs);
        std::fflush(stdout);

        // Turning to the alternatives page checks the list: what it finds,
        // and the longest message box it would show.
        clock.restart();
        const qv::CheckOutcome outcome = qv::checkProject(form->project, qv::Page::Alternatives);
        const double checkMs = clock.nsecsElapsed() / 1e6;
        std::size_t longest = 0;
        for (const auto& a : outcome.actions)
            if (a.text.size() > outcome.actions[longest].text.size()) longest = &a - outcome.actions.data();
        double boxMs = 0;
        if (!outcome.actions.empty()) {
            clock.restart();
            qv::showMessage(outcome.actions[longest].text);
            boxMs = clock.nsecsElapsed() / 1e6;
        }
        std::printf("    check for the alternatives page: %zu messages in %.0f ms; the longest (%zu characters) "
                    "shown and answered in %.0f ms\n",
                    outcome.actions.size(), checkMs, outcome.actions.empty() ? 0 : outcome.actions[longest].text.size(),
                    boxMs);
        std::fflush(stdout);
    }
    form->StatusBar1->SetPanelText(1, "");
    form->StatusBar2->SetPanelText(1, "");
    return 0;
}
