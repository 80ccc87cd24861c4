// "Анализ устойчивости решения…": the decision analysis for the lists as they
// stand and the choices of the calculation page, computed with the progress
// window as a method run is, then shown in its own modal window. Nothing of
// the page (the lists, the marks, the result windows, the report) changes.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>
#include <memory>

#include "analysis/hurwicz.h"
#include "analysis/robustness.h"
#include "app/analysis/analysis_window.h"
#include "app/form1.h"
#include "app/method_runs.h"
#include "app/result_windows.h"
#include "platform/boxes.h"
#include "platform/text_edge.h"

namespace qv {

namespace {

// A list's file name, or the name an unsaved list is saved under.
QString listName(const QString& file, const char* noname) {
    return file.isEmpty() ? QString::fromLatin1(noname) : QFileInfo(file).fileName();
}

AnalysisSettings settingsOf(const TForm1& form) {
    AnalysisSettings s;
    s.conversion = conversionOf(form);
    s.choice = considerationOf(form);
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
    std::unique_ptr<TAnalysisWindow> window;
    const bool completed = runWithProgress(CalcBox, [&](MethodHost& host) {
        DecisionAnalysis analysis = analyseDecision(project, settings, Form3->Memo1->Lines(), host);
        window = std::make_unique<TAnalysisWindow>(std::move(analysis), primaryMarkMissing, this);
    });
    if (!completed) return;
    CalcBox->close();
    window->setListNames(listName(criteriaFile, "Noname.dmf"), listName(alternativesFile, "Noname.dma"));
    window->setProgressWindow(CalcBox);
    // The coefficient tried in the window goes to the page as typed; the
    // Hurwicz run stays the user's to start.
    window->OnApplyCoefficient = [this](const QString& typed) { Edit6->SetText(fromQString(typed)); };
    window->exec();
}

}  // namespace qv
