// "Анализ устойчивости решения…": the decision analysis for the lists as they
// stand and the choices of the calculation page, computed with the progress
// window as a method run is, then shown in its own modal window. Nothing of
// the page (the lists, the marks, the result windows, the report) changes.
#include <QElapsedTimer>
#include <QProgressBar>

#include <algorithm>
#include <memory>

#include "analysis/hurwicz.h"
#include "analysis/robustness.h"
#include "app/analysis_window.h"
#include "app/form1.h"
#include "app/result_windows.h"
#include "platform/boxes.h"

namespace qv {

namespace {

// The progress window and the event processing of the analysis; user input
// stays queued while it computes, as during a method run.
class AnalysisHost : public MethodHost {
public:
    explicit AnalysisHost(TCalcBox* box) : bar_(box->ProgressBar1) { sinceEvents_.start(); }

    void progressStart(int maximum) override {
        bar_->setRange(0, std::max(maximum, 1));  // 0 would make a busy indicator
        bar_->setValue(0);
    }
    void progressStep() override { bar_->setValue(bar_->value() + 1); }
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

AnalysisSettings settingsOf(const TForm1& form) {
    AnalysisSettings s;
    if (form.RadioButton5->isChecked())
        s.conversion = Conversion::ByHighest;
    else if (form.RadioButton6->isChecked())
        s.conversion = Conversion::ByHundred;
    if (form.RadioButton2->isChecked())
        s.choice = ConsideredChoice::Pareto;
    else if (form.RadioButton3->isChecked())
        s.choice = ConsideredChoice::ParetoAndAverage;
    // An invalid coefficient is no coefficient here: the window shows what
    // does not need one.
    s.coefficient = parseHurwiczCoefficient(form.Edit6->Text());
    s.useImportance = form.CheckBox1->isChecked();
    return s;
}

}  // namespace

void TForm1::Button14Click() {
    const AnalysisSettings settings = settingsOf(*this);
    const bool primaryMarkMissing = settings.choice != ConsideredChoice::All && StaticText2->Text().empty();
    CalcBox->ProgressBar1->setValue(0);
    CalcBox->show();
    std::unique_ptr<TAnalysisWindow> window;
    try {
        AnalysisHost host(CalcBox);
        DecisionAnalysis analysis = analyseDecision(project, settings, Form3->Memo1->Lines(), host);
        window = std::make_unique<TAnalysisWindow>(std::move(analysis), primaryMarkMissing, this);
    } catch (...) {
        CalcBox->close();
        throw;
    }
    CalcBox->close();
    window->exec();
}

}  // namespace qv
