// Start-up to a usable main window, and opening a list file of 100,000 lines
// into the criteria and the alternatives tree, on the real windows (Qt's
// offscreen platform where there is no display).
#include "gui_bench.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/form1.h"
#include "runtime/text.h"

namespace {

using namespace qv::literals;
using qvbench::median;
using qvbench::settle;


// 20,000 roots with four children each: 100,000 lines of 55 to 80 characters.
std::string bigList(bool alternatives) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        const std::string name = (alternatives ? "Альтернатива "_cp : "Критерий "_cp) + std::to_string(i);
        // The + binds tighter than the ?:, so the padding and the suffix belong to the criteria
        // branch alone; an alternative's line is the bare name.
        bytes += alternatives ? name : qv::padRight(name, 45) + ";Важн.:50"_cp;
        bytes += "\r\n";
        // One root and four tabbed lines per round make 5 lines, and 20,000 rounds make the
        // 100,000. In the alternatives list the last field is i * 4 + j, so no number repeats: i =
        // 2, j = 3 gives 11.
        for (int j = 0; j < 4; ++j) {
            bytes += '\t';
            if (alternatives)
                bytes += "Критерий: "_cp + qv::padRight("Критерий "_cp + std::to_string(j), 45) + "; Значение: "_cp +
                         std::to_string(i * 4 + j);
            else
                bytes += qv::padRight("Значение "_cp + std::to_string(j), 45) + ";Предп.:100"_cp;
            bytes += "\r\n";
        }
    }
    return bytes;
}


}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform when QApplication is constructed, so this has to come first.
    qvbench::useOffscreenWithoutDisplay();
    // Started before QApplication, so Qt's own initialisation counts as start-up time.
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qv::Application windows;
    qv::TForm1* form = windows.Form1();
    form->show();
    settle(form);
    std::printf("start-up to a painted main window: %.1f ms\n", clock.nsecsElapsed() / 1e6);

    // The directory and both list files are removed when this object goes out of scope at the end
    // of main.
    QTemporaryDir dir;
    struct Case {
        const char* what;
        bool alternatives;
    };
    // The criteria case has to stay in this loop: the keystroke measurement below edits the tree
    // it loads.
    for (const Case c : {Case{"criteria", false}, Case{"alternatives", true}}) {
        const QString path = dir.filePath(c.alternatives ? "big.dma" : "big.dmf");
        const std::string bytes = bigList(c.alternatives);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Closing flushes the buffered bytes, so the form, which opens the file by its path, finds
        // all of it.
        f.close();
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            form->PageControl1->SetActivePage(c.alternatives ? form->TabSheet1 : form->TabSheet2);
            // Restarted for each run, so building the bytes and writing the file stay out of the
            // figure.
            clock.restart();
            if (c.alternatives) {
                form->OpenDialog2->SetFileName(path);
                form->OpenDMA();
            } else {
                form->OpenDialog1->SetFileName(path);
                form->OpenDMP();
            }
            // The clock is read after settle, so the time covers the work that opening leaves to
            // the event loop.
            settle(form);
            times.push_back(clock.nsecsElapsed() / 1e6);
        }
        const qv::Tree& tree = c.alternatives ? form->project.alternatives : form->project.criteria;
        std::printf("open a %zu-line %s list (%zu bytes) and paint it: median %.1f ms, best %.1f ms\n",
                    tree.nodeCount(), c.what, bytes.size(), median(times), *std::min_element(times.begin(), times.end()));
    }
    // An editor rewrites the selected node's text at every keystroke.
    {
        qv::Tree& tree = form->project.criteria;
        qv::Node* node = tree.root(tree.rootCount() / 2);
        form->PageControl1->SetActivePage(form->TabSheet1);
        tree.select(node);
        settle(form);
        // Copied before the loop, so each round appends its number to the original text. Starting
        // from node->text() each time would make the text grow over the 200 rounds.
        const std::string text = node->text();
        clock.restart();
        for (int k = 0; k < 200; ++k) {
            tree.setText(node, text + std::to_string(k));
            QCoreApplication::processEvents();
            // repaint() paints at once, where update() would only queue a request that Qt may
            // merge with others; this way every rewrite pays for its own painting.
            form->TreeView1->viewport()->repaint();
        }
        std::printf("rewrite a node of the 100,000-line list and repaint: %.2f ms each\n",
                    clock.nsecsElapsed() / 1e6 / 200);
    }
    // Leave without the closing questions.
    form->StatusBar1->SetPanelText(1, "");
    form->StatusBar2->SetPanelText(1, "");
    return 0;
}
