// What the calculation page's runs share: the host that drives the progress
// window and processes pending events while a calculation computes, and the
// page's choices of conversion and considered alternatives.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "analysis/commonscale.h"
#include "analysis/methodhost.h"
#include "app/form1.h"
#include "app/result_windows.h"
#include "platform/boxes.h"

namespace qv {

// While a run computes, user input reaches only the progress window (its
// "Отмена") and the modal boxes the run shows: what the user does to any
// other window is dropped, so nothing can start a second run or change a
// list under this one.
class RunInputFilter : public QObject {
public:
    explicit RunInputFilter(TCalcBox* box) : box_(box) { QCoreApplication::instance()->installEventFilter(this); }
    ~RunInputFilter() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!isUserInput(*event) || reachesBox(receiver)) return false;
        event->ignore();
        return true;
    }

private:
    static bool isUserInput(const QEvent& event) {
        switch (event.type()) {
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            return event.spontaneous();
        default:
            return event.isInputEvent();
        }
    }
    bool reachesBox(QObject* receiver) const {
        if (receiver->isWidgetType()) {
            const QWidget* window = static_cast<QWidget*>(receiver)->window();
            return window == box_ || window->isModal();
        }
        if (receiver->isWindowType()) {
            const auto* window = static_cast<QWindow*>(receiver);
            return window == box_->windowHandle() || window->modality() != Qt::NonModal;
        }
        return false;
    }

    TCalcBox* box_;
};

// The progress window, the event processing and the message box of one run.
class WindowHost : public MethodHost {
public:
    explicit WindowHost(TCalcBox* box) : box_(box), bar_(box->ProgressBar1), input_(box) {
        box->clearCancelRequest();
    }

    void progressStart(int maximum) override {
        // A maximum of 0 would turn the bar into a busy indicator.
        bar_->setRange(0, std::max(maximum, 1));
        bar_->setValue(0);
    }
    void progressStep() override { bar_->setValue(bar_->value() + 1); }
    // A method asks for this once per node of a list, tens of thousands of
    // times in a large project; handling the events every few milliseconds
    // (and at the first request, so that a run of any length sees a cancel
    // already pending) keeps the windows just as current at a fraction of the
    // cost.
    void processEvents() override {
        if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventInterval) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        sinceEvents_.start();
        if (box_->cancelRequested()) throw RunCancelled();
    }
    void algorithmicError() override { showMessage(algorithmicErrorText()); }

private:
    static constexpr qint64 kEventInterval = 10;  // milliseconds
    TCalcBox* box_;
    QProgressBar* bar_;
    RunInputFilter input_;
    QElapsedTimer sinceEvents_;
};

// Runs `work(host)` with the progress window shown. When the user cancels,
// or the work fails, the progress window closes: false for "Отмена"
// (nothing of the work is to be kept), a failure goes on to the caller. On
// success the window stays for the caller to close once it has taken the
// results.
template <typename Work>
bool runWithProgress(TCalcBox* box, Work&& work) {
    box->ProgressBar1->setValue(0);
    box->show();
    try {
        WindowHost host(box);
        work(static_cast<MethodHost&>(host));
    } catch (const RunCancelled&) {
        box->close();
        return false;
    } catch (...) {
        box->close();
        throw;
    }
    return true;
}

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
