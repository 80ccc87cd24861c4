// What the window benchmarks share: a platform where there is no display,
// letting a window lay itself out and paint, timing a step, and the median
// of timings.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace qvbench {

// Qt's offscreen platform unless a display is there (a real window then).
inline void useOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Lets the window lay itself out and paint every visible widget once.
inline void settle(QWidget* window) {
    QCoreApplication::processEvents();
    window->grab();
    QCoreApplication::processEvents();
}

// The seconds `run` takes.
inline double seconds(const std::function<void()>& run) {
    QElapsedTimer clock;
    clock.start();
    run();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace qvbench
