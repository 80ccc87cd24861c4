// The calculation page: the conversion and considered-alternatives choices,
// the three methods and the report. Its handlers are wired here.
#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTime>

#include <algorithm>
#include <vector>

#include "analysis/commonscale.h"
#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/methodhost.h"
#include "analysis/primary.h"
#include "app/form1.h"
#include "app/method_runs.h"
#include "app/report_stamp.h"
#include "app/result_windows.h"
#include "files/report.h"
#include "platform/boxes.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;

namespace {

const std::string& doneMark() {
    static const std::string mark = " Выполнено"_cp;
    return mark;
}

// One method run into a result window: the progress window is shown while
// the method computes; the memo then receives the whole text at once. When
// the method fails, the progress window closes, the memo holds the lines
// written before the failure, and the failure goes on to the error box; the
// marks stay as they were and the result window is not shown. When the user
// cancels, the progress window closes and everything stays as it was before
// the click: returns false then.
template <typename Method>
bool runIntoWindow(TCalcBox* calcBox, TResultWindow* window, Method&& method) {
    std::vector<std::string> lines;
    try {
        if (!runWithProgress(calcBox, [&](MethodHost& host) { method(host, lines); })) return false;
    } catch (...) {
        window->Memo1->SetLines(lines);
        throw;
    }
    window->Memo1->SetLines(lines);
    return true;
}

}  // namespace

void TForm1::wireCalculationPage() {
    Button10->OnClick = [this] { Button10Click(); };
    Button11->OnClick = [this] { Button11Click(); };
    Button12->OnClick = [this] { Button12Click(); };
    Button14->OnClick = [this] { Button14Click(); };
    Button9->OnClick = [this] { Button9Click(); };
    DecisionReportButton->OnClick = [this] { DecisionReportClick(false); };
    // From the menu (and Ctrl+P) the report opens for printing.
    QObject::connect(DecisionReportItem, &QAction::triggered, this,
                     [this] { runGuarded([this] { DecisionReportClick(true); }); });
    SaveDialog3->OnAccept = [this](const QString& name) { return mayReplace(name, reportFile); };
    SaveDialog3->OnConfirm = [this] { SaveTXT(); };
}

// "Выполнить первичный анализ"
void TForm1::Button10Click() {
    const Conversion conversion = conversionOf(*this);
    const bool completed = runIntoWindow(CalcBox, Form3, [&](MethodHost& host, std::vector<std::string>& lines) {
        LinesInto into(lines);
        runPrimaryAnalysis(project, conversion, host, into);
    });
    if (!completed) return;
    StaticText1->SetText("");
    StaticText2->SetText(doneMark());
    CalcBox->close();
    Form3->exec();
}

// "Выполнить расчёт методом Гурвица"
void TForm1::Button11Click() {
    const std::optional<double> coefficient = parseHurwiczCoefficient(Edit6->Text());
    if (!coefficient) {
        showMessage(invalidHurwiczCoefficientText());
        return;
    }
    HurwiczSettings settings;
    settings.conversion = conversionOf(*this);
    settings.choice = considerationOf(*this);
    settings.coefficient = *coefficient;
    settings.useImportance = CheckBox1->isChecked();
    const bool completed = runIntoWindow(CalcBox, Form4, [&](MethodHost& host, std::vector<std::string>& lines) {
        const std::vector<int> considered = ConsideredAlternatives(project, settings.choice, Form3->Memo1->Lines());
        LinesInto into(lines);
        runHurwicz(project, settings, considered, host, into);
    });
    if (!completed) return;
    StaticText1->SetText("");
    StaticText3->SetText(doneMark());
    CalcBox->close();
    Form4->exec();
}

// "Выполнить расчёт методом лингвистических векторных оценок"
void TForm1::Button12Click() {
    const Conversion conversion = conversionOf(*this);
    const ConsideredChoice choice = considerationOf(*this);
    const bool completed = runIntoWindow(CalcBox, Form6, [&](MethodHost& host, std::vector<std::string>& lines) {
        const std::vector<int> considered = ConsideredAlternatives(project, choice, Form3->Memo1->Lines());
        LinesInto into(lines);
        runLinguistic(project, conversion, choice, considered, host, into);
    });
    if (!completed) return;
    StaticText1->SetText("");
    StaticText4->SetText(doneMark());
    CalcBox->close();
    Form6->exec();
}

// "Сохранить список критериев, список альтернатив и отчёт о всех выполненых
// операциях в текстовый файл"
void TForm1::Button9Click() { SaveDialog3->Execute(); }

void TForm1::SaveTXT() {
    ReportContent content;
    content.criteria = &project.criteria;
    content.alternatives = &project.alternatives;
    content.primaryDone = !StaticText2->Text().empty();
    content.hurwiczDone = !StaticText3->Text().empty();
    content.linguisticDone = !StaticText4->Text().empty();
    if (content.primaryDone) content.primaryText = Form3->Memo1->Lines();
    if (content.hurwiczDone) content.hurwiczText = Form4->Memo1->Lines();
    if (content.linguisticDone) content.linguisticText = Form6->Memo1->Lines();
    stampReport(content, QDateTime::currentDateTime());

    // The second file type of the dialog asks for UTF-8.
    const ReportEncoding encoding = SaveDialog3->FilterIndex() == 2 ? ReportEncoding::Utf8 : ReportEncoding::Windows1251;
    if (!writeReport(QFile::encodeName(SaveDialog3->FileName()).toStdString(), content, encoding)) {
        showMessage(reportWriteErrorText());
        return;
    }
    reportFile = SaveDialog3->FileName();
    StaticText1->SetText(" Сохранён"_cp);
}

}  // namespace qv
