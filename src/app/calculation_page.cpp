// The calculation page: the conversion and considered-alternatives choices,
// the three methods and the report. It is built and its handlers are wired
// here.
#include <QAction>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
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
#include "platform/fonts.h"
#include "platform/pages.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// The marks double as state: other code asks only whether a mark's text is empty, so any non-empty
// text means that the method has been run.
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
    // Declared outside the try block so that the handler can still show what was written before a
    // failure.
    std::vector<std::string> lines;
    try {
        // Leaves before the memo is touched, so a cancelled run keeps the earlier text. After
        // success the progress window is still open: the caller sets its marks and then closes it.
        if (!runWithProgress(calcBox, [&](MethodHost& host) { method(host, lines); })) return false;
    } catch (...) {
        window->Memo1->SetLines(lines);
        throw;
    }
    window->Memo1->SetLines(lines);
    return true;
}

}  // namespace

// Creates the widgets and their layout only; the handlers are attached by wireCalculationPage(),
// which needs the buttons to exist. The marks are created without text, meaning that nothing has
// been done yet.
void TForm1::buildCalculationPage() {
    QVBoxLayout* outer = nullptr;
    QVBoxLayout* page = scrolledPage(TabSheet3, outer);
    page->setContentsMargins(4, 4, 0, 4);
    page->setSpacing(6);

    GroupBox9 = new GroupBox("GroupBox9", ui(" Метод перевода шкал критериев в общую шкалу "), TabSheet3);
    {
        auto* v = new QVBoxLayout(GroupBox9);
        v->setContentsMargins(8, 6, 8, 8);
        v->setSpacing(2);
        Label8 = makeLabel("Label8", "При дальнейших расчётах использовать преобразование вида:", GroupBox9);
        RadioButton4 = new RadioButton("RadioButton4",
            ui("<Предпочтение> = (<Предпочтение>-<Минимальное среди встречающихся>)/"
               "(<Максимальное среди встречающихся>-<Минимальное среди встречающихся>)"),
            GroupBox9);
        RadioButton5 = new RadioButton("RadioButton5",
            ui("<Предпочтение> = <Предпочтение>/<Максимальное среди встречающихся>\")"), GroupBox9);
        RadioButton6 = new RadioButton("RadioButton6", ui("<Предпочтение> = <Предпочтение>/100"), GroupBox9);
        // One choice is set from the start, so a conversion is always selected. The three buttons
        // have this group box as parent and exclude only each other, not the considered
        // alternatives below.
        RadioButton4->setChecked(true);
        v->addWidget(Label8);
        v->addWidget(RadioButton4);
        v->addWidget(RadioButton5);
        v->addWidget(RadioButton6);
    }
    page->addWidget(GroupBox9);

    GroupBox6 = new GroupBox("GroupBox6", ui(" Первичный анализ "), TabSheet3);
    {
        auto* v = new QVBoxLayout(GroupBox6);
        v->setContentsMargins(8, 6, 8, 8);
        v->setSpacing(2);
        Button10 = new Button("Button10", ui("Выполнить первичный анализ"), GroupBox6);
        StaticText2 = new StaticText("StaticText2", GroupBox6);
        auto* row = new QHBoxLayout;
        row->addWidget(Button10);
        row->addWidget(StaticText2);
        row->addStretch(1);
        v->addLayout(row);
        Label6 = makeLabel("Label6", "При дальнейших расчётах рассматривать:", GroupBox6);
        RadioButton1 = new RadioButton("RadioButton1", ui("все альтернативы"), GroupBox6);
        RadioButton2 = new RadioButton("RadioButton2", ui("альтернативы входящие в множество Парето"), GroupBox6);
        RadioButton3 = new RadioButton("RadioButton3",
            ui("альтернативы входящие в множество Парето и средние альтернативы"), GroupBox6);
        // The default needs no primary analysis; the other two choices rely on the text that it
        // leaves in Form3.
        RadioButton1->setChecked(true);
        v->addWidget(Label6);
        v->addWidget(RadioButton1);
        v->addWidget(RadioButton2);
        v->addWidget(RadioButton3);
    }
    page->addWidget(GroupBox6);

    GroupBox7 = new GroupBox("GroupBox7", ui(" Метод Гурвица "), TabSheet3);
    {
        auto* v = new QVBoxLayout(GroupBox7);
        v->setContentsMargins(8, 6, 8, 8);
        v->setSpacing(4);
        CheckBox1 = new CheckBox("CheckBox1", ui("Учитывать данные о важности критериев"), GroupBox7);
        Label7 = makeLabel("Label7", "Критерий Гурвица (от 0 до 1):", GroupBox7);
        // Any text can be typed here. It is checked when it is used: the method refuses an invalid
        // coefficient, whereas the analysis window opens without one.
        Edit6 = new Edit("Edit6", GroupBox7);
        Edit6->setFixedWidth(121);
        Button11 = new Button("Button11", ui("Выполнить расчёт методом Гурвица"), GroupBox7);
        StaticText3 = new StaticText("StaticText3", GroupBox7);
        v->addWidget(CheckBox1);
        auto* coefficient = new QHBoxLayout;
        coefficient->addWidget(Label7);
        coefficient->addWidget(Edit6);
        coefficient->addStretch(1);
        v->addLayout(coefficient);
        auto* run = new QHBoxLayout;
        run->addWidget(Button11);
        run->addWidget(StaticText3);
        run->addStretch(1);
        v->addLayout(run);
    }
    page->addWidget(GroupBox7);

    GroupBox8 = new GroupBox("GroupBox8", ui(" Метод лингвистических векторных оценок "), TabSheet3);
    {
        auto* h = new QHBoxLayout(GroupBox8);
        h->setContentsMargins(8, 6, 8, 8);
        Button12 = new Button("Button12", ui("Выполнить расчёт методом лингвистических векторных оценок"), GroupBox8);
        StaticText4 = new StaticText("StaticText4", GroupBox8);
        h->addWidget(Button12);
        h->addWidget(StaticText4);
        h->addStretch(1);
    }
    page->addWidget(GroupBox8);

    auto* analysis = new QHBoxLayout;
    // Stands outside the groups of the methods and has no mark beside it, since the analysis
    // leaves the page's state unchanged.
    Button14 = new Button("Button14", ui("Анализ устойчивости решения…"), TabSheet3);
    analysis->addWidget(Button14);
    analysis->addStretch(1);
    page->addLayout(analysis);
    page->addStretch(1);

    auto* report = new QHBoxLayout;
    Button9 = new Button("Button9",
        ui("Сохранить список критериев, список альтернатив и отчёт о всех выполненых операциях в текстовый файл"),
        TabSheet3);
    StaticText1 = new StaticText("StaticText1", TabSheet3);
    report->addWidget(Button9);
    report->addWidget(StaticText1);
    DecisionReportButton = new Button("DecisionReportButton", ui("Отчёт о решении…"), TabSheet3);
    report->addWidget(DecisionReportButton);
    report->addStretch(1);
    page->addLayout(report);
}

// Needs the built page as well as the menu item and the save dialog, because it writes to their
// members directly.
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
    // reportFile is the name of the last report that was written successfully; SaveTXT() sets it.
    SaveDialog3->OnAccept = [this](const QString& name) { return mayReplace(name, reportFile); };
    // The report is written from the dialog's confirmation; the button's own handler does no more
    // than open the dialog.
    SaveDialog3->OnConfirm = [this] { SaveTXT(); };
}

// "Выполнить первичный анализ"
void TForm1::Button10Click() {
    // Read before the run starts, so the whole run works with one conversion.
    const Conversion conversion = conversionOf(*this);
    // The lines end up in Form3's memo, which is more than display: the other two methods and the
    // decision analysis read them from there to find the considered alternatives.
    const bool completed = runIntoWindow(CalcBox, Form3, [&](MethodHost& host, std::vector<std::string>& lines) {
        LinesInto into(lines);
        runPrimaryAnalysis(project, conversion, host, into);
    });
    if (!completed) return;
    // A report saved earlier does not contain the new result, so its mark is cleared. This happens
    // only after a completed run; a cancelled or failed one leaves both marks alone.
    StaticText1->SetText("");
    StaticText2->SetText(doneMark());
    // Closed before the modal result window opens, since exec() returns only when the user has
    // closed that window.
    CalcBox->close();
    Form3->exec();
}

// "Выполнить расчёт методом Гурвица"
void TForm1::Button11Click() {
    const std::optional<double> coefficient = parseHurwiczCoefficient(Edit6->Text());
    // Checked before the progress window appears, so an invalid coefficient costs one message and
    // leaves the memo and the marks as they were.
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
        // Determined inside the run, so that a failure here also closes the progress window and
        // goes on to the error box. No line has been written by then, and Form4's memo is left
        // empty.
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
    // The same course as for the Hurwicz method, but with no coefficient to check and no
    // importances. The choice is used twice: to select the alternatives and as an argument of the
    // method itself.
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

// Gathers the lists and the results of the methods marked as done and writes them to the file
// chosen in the dialog.
void TForm1::SaveTXT() {
    ReportContent content;
    // Pointers, not copies: the project's lists must stay in place until writeReport() has
    // returned, which holds as content is local to this call.
    content.criteria = &project.criteria;
    content.alternatives = &project.alternatives;
    // The marks decide, not the memos. If the first run of a method fails, its memo holds some
    // lines but its mark is empty, and the report leaves them out.
    content.primaryDone = !StaticText2->Text().empty();
    content.hurwiczDone = !StaticText3->Text().empty();
    content.linguisticDone = !StaticText4->Text().empty();
    if (content.primaryDone) content.primaryText = Form3->Memo1->Lines();
    if (content.hurwiczDone) content.hurwiczText = Form4->Memo1->Lines();
    if (content.linguisticDone) content.linguisticText = Form6->Memo1->Lines();
    stampReport(content, QDateTime::currentDateTime());

    // The second file type of the dialog asks for UTF-8.
    const ReportEncoding encoding = SaveDialog3->FilterIndex() == 2 ? ReportEncoding::Utf8 : ReportEncoding::Windows1251;
    // On failure the function ends before the name is remembered and the mark is set, so
    // reportFile still names the last report really written.
    if (!writeReport(QFile::encodeName(SaveDialog3->FileName()).toStdString(), content, encoding)) {
        showMessage(reportWriteErrorText());
        return;
    }
    reportFile = SaveDialog3->FileName();
    // Stays until the next completed method run clears it.
    StaticText1->SetText(" Сохранён"_cp);
}

}  // namespace qv
