// "Отчёт о решении…": the decision report for the lists as they stand, the
// page's choices and the methods whose marks are set, built with the
// progress window as a method run is, then shown in its own modal window.
// Nothing of the page (the lists, the marks, the result windows) changes.
#include <QFileInfo>
#include <QProgressBar>
#include <QTextDocument>

#include <memory>

#include "analysis/hurwicz.h"
#include "analysis/robustness.h"
#include "app/report/decision_report.h"
#include "app/report/decision_report_window.h"
#include "app/form1.h"
#include "app/method_runs.h"
#include "app/result_windows.h"

namespace qv {

void TForm1::DecisionReportClick(bool printing) {
    DecisionReportContent content;
    content.project = &project;
    content.run.primary = !StaticText2->Text().empty();
    content.run.hurwicz = !StaticText3->Text().empty();
    content.run.linguistic = !StaticText4->Text().empty();
    content.criteriaFile = criteriaFile.isEmpty() ? QStringLiteral("Noname.dmf") : criteriaFile;
    content.alternativesFile = alternativesFile.isEmpty() ? QStringLiteral("Noname.dma") : alternativesFile;
    content.when = QDateTime::currentDateTime();
    content.fullList = project.AlternativesCount() <= kFullListUpTo;

    std::unique_ptr<QTextDocument> document;
    const bool completed = runWithProgress(CalcBox, [&](MethodHost& host) {
        AnalysisSettings settings;
        settings.conversion = conversionOf(*this);
        settings.choice = considerationOf(*this);
        settings.coefficient = parseHurwiczCoefficient(Edit6->Text());
        settings.useImportance = CheckBox1->isChecked();
        analyseForDecisionReport(content, settings, Form3->Memo1->Lines(), host);
        document = buildDecisionReport(content, ChartForm::Drawing, &host);
    });
    if (!completed) return;  // "Отмена": no window, nothing changed
    CalcBox->close();
    TDecisionReportWindow window(std::move(document), std::move(content), printing, this);
    window.setProgressWindow(CalcBox);
    window.exec();
}

}  // namespace qv
