// Undo and redo on lists of 100,000 lines, on the real windows: the time to
// take back and do again one step of each kind (a value typed, an
// alternative deleted, a criterion renamed in every row, every alternative
// brought in line), and the memory the history holds after 1,000 edits.
#include "gui_bench.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/form1.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "runtime/text.h"

namespace {

using namespace qv::literals;
using qvbench::median;
using qvbench::settle;

constexpr int kCriteria = 9;
constexpr int kAlternatives = 10000;  // with 9 rows each: 100,000 lines


void writeFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string criterionText(int i) {
    return qv::withImportance("Критерий "_cp + std::to_string(i), "50");
}

std::string criteriaFile() {
    std::string bytes;
    for (int i = 0; i < kCriteria; ++i) bytes += criterionText(i) + "\r\n";
    return bytes;
}

std::string alternativesFile() {
    std::string bytes;
    for (int a = 0; a < kAlternatives; ++a) {
        bytes += "Альтернатива "_cp + std::to_string(a) + "\r\n";
        for (int i = 0; i < kCriteria; ++i)
            bytes += "\t" + qv::withValue(qv::newValueNode(criterionText(i)), std::to_string(a + i)) + "\r\n";
    }
    return bytes;
}


// Times one undo and one redo of the step `change` makes, a few times over.
void measure(qv::TForm1* form, const char* what, const std::function<void()>& change) {
    std::vector<double> undo, redo;
    QElapsedTimer clock;
    for (int run = 0; run < 5; ++run) {
        change();
        settle(form);
        clock.start();
        form->N14Click();
        settle(form);
        undo.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        form->N15Click();
        settle(form);
        redo.push_back(clock.nsecsElapsed() / 1e6);
        form->N14Click();  // back to the lists as they were
        settle(form);
    }
    std::printf("%-46s undo median %6.1f ms (worst %6.1f), redo median %6.1f ms (worst %6.1f)\n", what, median(undo),
                *std::max_element(undo.begin(), undo.end()), median(redo), *std::max_element(redo.begin(), redo.end()));
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    qv::Application windows;
    qv::TForm1* form = windows.Form1();
    form->show();

    QTemporaryDir dir;
    writeFile(dir.filePath("big.dmf"), criteriaFile());
    writeFile(dir.filePath("big.dma"), alternativesFile());
    form->OpenDialog1->SetFileName(dir.filePath("big.dmf"));
    form->OpenDMP();
    form->OpenDialog2->SetFileName(dir.filePath("big.dma"));
    form->OpenDMA();
    qv::Tree& alternatives = form->project.alternatives;
    qv::Tree& criteria = form->project.criteria;
    if (qEnvironmentVariableIsSet("QUORVANE_BENCH_EXPAND")) form->TreeView2->expandAll();
    settle(form);
    std::printf("alternatives list: %zu lines\n", alternatives.nodeCount());

    measure(form, "a typed value (the middle alternative)", [&] {
        qv::Node* row = alternatives.root(kAlternatives / 2)->child(3);
        alternatives.select(row);
        form->Edit5->setReadOnly(false);
        form->Edit5->SetText("12345");
        form->history.seal();
    });
    measure(form, "the first alternative deleted", [&] {
        alternatives.select(alternatives.root(0));
        form->Button8Click();
    });
    measure(form, "a criterion renamed in 10,000 rows", [&] {
        form->RenameNode(criteria, criteria.root(4), "Переименованный"_cp);
    });
    // A criterion added: every alternative gets a row in one step.
    form->Edit1->SetText("Новый"_cp);
    form->Button1Click();
    form->history.clear();
    measure(form, "10,000 alternatives brought in line", [&] { form->Button13Click(); });

    // Memory: 1,000 edits, each its own step.
    form->history.clear();
    for (int k = 0; k < 1000; ++k) {
        qv::Node* row = alternatives.root(static_cast<std::size_t>(k * 7 % kAlternatives))->child(k % 8);
        alternatives.select(row);
        form->Edit5->setReadOnly(false);
        form->Edit5->SetText(std::to_string(k));
        form->history.seal();
        if (k % 10 == 0) {
            alternatives.select(alternatives.root(static_cast<std::size_t>(k)));
            form->Button8Click();
        }
    }
    std::printf("history after 1,000 value edits and 100 deletions of a 100,000-line list: %zu steps, %.2f MB "
                "(bound %.0f MB)\n",
                form->history.undoSteps(), form->history.bytes() / 1048576.0,
                qv::EditHistory::kDefaultByteLimit / 1048576.0);

    form->StatusBar1->SetPanelText(1, "");
    form->StatusBar2->SetPanelText(1, "");
    return 0;
}
