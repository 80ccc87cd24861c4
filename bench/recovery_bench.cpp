// Recovery copies of a list of 100,000 lines on the real windows: the time
// the window's thread spends on one copy (formatting the list and handing
// the bytes over), the time the writer's thread takes to put it on disk,
// and the delay from the last change to the copy on disk.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/form1.h"
#include "app/recovery.h"
#include "files/listfile.h"
#include "files/recovery.h"
#include "gui_bench.h"
#include "model/valuenode.h"
#include "runtime/text.h"

namespace {

// CPU time of the calling thread: on a shared machine the wall clock also
// counts the time other programs had the processor.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using namespace qv::literals;
using qvbench::median;

constexpr int kAlternatives = 10000;  // with 9 value lines each: 100,000 lines
constexpr int kCriteria = 9;

void fill(qv::Tree& list) {
    for (int a = 0; a < kAlternatives; ++a) {
        qv::Node* alternative = list.addRoot("Альтернатива "_cp + std::to_string(a));
        for (int c = 0; c < kCriteria; ++c)
            list.addChild(alternative, qv::newValueNode("Критерий "_cp + std::to_string(c)) + std::to_string(a % 97));
    }
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::useOffscreenWithoutDisplay();
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication app(argc, argv);
    qv::Application windows;
    qv::TForm1& form = *windows.Form1();
    form.show();
    qvbench::settle(&form);
    const auto keeper = qv::startRecovery(form);

    qv::Tree& list = form.project.alternatives;
    fill(list);
    form.MarkUnsaved(form.StatusBar2);
    keeper->settle();

    std::vector<double> onWindow, onWindowCpu, onWriter;
    for (int i = 0; i < 21; ++i) {
        list.setText(list.root(static_cast<std::size_t>(i)), "Изменена "_cp + std::to_string(i));
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        keeper->writeDue();
        onWindowCpu.push_back(threadCpuMs() - cpu);
        onWindow.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        keeper->settle();
        onWriter.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }

    // From the last change to the copy on disk, with the event loop running
    // as it does while the user works.
    // A copy renamed into the folder changes the folder's time.
    const std::string folder = QFile::encodeName(qv::RecoveryKeeper::defaultFolder()).toStdString();
    std::vector<double> delays;
    for (int i = 0; i < 5; ++i) {
        const auto before = qv::recovery::stampOf(folder);
        list.setText(list.root(100 + static_cast<std::size_t>(i)), "Ещё раз "_cp + std::to_string(i));
        QElapsedTimer clock;
        clock.start();
        while (qv::recovery::stampOf(folder) == before && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::msleep(1);
        }
        keeper->settle();  // the writer has begun: until the record names the new copy
        delays.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }

    std::printf("recovery copy of a list of %d lines (%zu bytes)\n", kAlternatives * (kCriteria + 1),
                qv::formatListFile(list).size());
    std::printf("  window's thread per copy (format + hand over), median: %.2f ms wall (max %.2f ms), "
                "%.2f ms CPU (max %.2f ms)\n",
                median(onWindow), *std::max_element(onWindow.begin(), onWindow.end()), median(onWindowCpu),
                *std::max_element(onWindowCpu.begin(), onWindowCpu.end()));
    std::printf("  writer's thread per copy (write, flush, rename, record), median: %.2f ms\n", median(onWriter));
    std::printf("  last change to copy on disk, median: %.0f ms (delay %d ms)\n", median(delays),
                qv::RecoveryKeeper::kDelayMs);
    return 0;
}
