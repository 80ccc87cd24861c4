// What the calculation page's runs share: the host that drives the progress
// window and processes pending events while a calculation computes, and the
// page's choices of conversion and considered alternatives.
#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

#include <algorithm>

#include "analysis/commonscale.h"
#include "analysis/methodhost.h"
#include "app/form1.h"
#include "app/result_windows.h"
#include "platform/boxes.h"

namespace qv {

// The progress window, the event processing and the message box of one run.
class WindowHost : public MethodHost {
public:
    explicit WindowHost(TCalcBox* box) : bar_(box->ProgressBar1) { sinceEvents_.start(); }

    void progressStart(int maximum) override {
        // A maximum of 0 would turn the bar into a busy indicator.
        bar_->setRange(0, std::max(maximum, 1));
        bar_->setValue(0);
    }
    void progressStep() override { bar_->setValue(bar_->value() + 1); }
    // User input stays queued meanwhile: nothing can start a second run or
    // change a list under this one. A method asks for this once per node of
    // a list, tens of thousands of times in a large project; handling the
    // events every few milliseconds keeps the windows just as current at a
    // fraction of the cost.
    void processEvents() override {
        if (sinceEvents_.elapsed() < kEventInterval) return;
        processPendingEvents();
        sinceEvents_.restart();
    }
    void algorithmicError() override { showMessage(algorithmicErrorText()); }

private:
    static constexpr qint64 kEventInterval = 10;  // milliseconds
    QProgressBar* bar_;
    QElapsedTimer sinceEvents_;
};

inline Conversion conversionOf(const TForm1& form) {
    if (form.RadioButton5->isChecked()) return Conversion::ByHighest;
    if (form.RadioButton6->isChecked()) return Conversion::ByHundred;
    return Conversion::MinMax;
}

inline ConsideredChoice considerationOf(const TForm1& form) {
    if (form.RadioButton2->isChecked()) return ConsideredChoice::Pareto;
    if (form.RadioButton3->isChecked()) return ConsideredChoice::ParetoAndAverage;
    return ConsideredChoice::All;
}

}  // namespace qv
