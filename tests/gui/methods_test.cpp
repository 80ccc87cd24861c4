// The three methods and the report, driven from the calculation page as a
// user does: clicking the buttons, typing the coefficient, editing the
// linguistic result, saving the report.
#include <QDir>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "analysis/hurwicz.h"
#include "analysis/linguistic.h"
#include "analysis/primary.h"
#include "files/report.h"
#include "colour_price_fixture.h"
#include "model/layout.h"
#include "model/valuenode.h"

namespace qvtest {
namespace {

using Lines = std::vector<std::string>;

std::vector<std::string> utf8Lines(const Lines& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(qv::toUtf8(l));
    return out;
}

// The expected lines come from running the analysis functions directly on the form's own project.
// The tests therefore check that the page passes the right settings, shows the result and keeps
// the marks; they don't check the calculations themselves.
class MethodsTest : public ColourPriceTest {
protected:
    // Clicks a radio button on its indicator, as a user does.
    void click(QRadioButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        // The style decides where the indicator lies within the button. When the layout stretches
        // the button, its middle can fall outside the part that reacts to a click.
        const QRect r = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, r.center());
    }

    // Saves the report into `name` in the test's directory; returns its bytes.
    std::string saveReport(const char* name) {
        const QString file = path(QString::fromLatin1(name));
        clickAndClose(form->Button9, typeFileName(file));
        return readBytes(file);
    }

    // Matches Form3 only if the window was filled under the MinMax conversion. The project is read
    // at the time of the call, so a test that changes the lists first gets different lines.
    Lines primaryLines() {
        Lines lines;
        qv::SilentHost host;
        qv::runPrimaryAnalysis(form->project, qv::Conversion::MinMax, host, lines);
        return lines;
    }
    // Apart from the coefficient the settings keep their defaults, and all three alternatives are
    // considered, so the result matches Form4 only while the page's other choices agree with that.
    Lines hurwiczLines(double coefficient) {
        Lines lines;
        qv::SilentHost host;
        qv::HurwiczSettings settings;
        settings.coefficient = coefficient;
        qv::runHurwicz(form->project, settings, {1, 2, 3}, host, lines);
        return lines;
    }
    // Considers all alternatives; a test that chooses the Pareto set has to build its expected
    // lines itself.
    Lines linguisticLines() {
        Lines lines;
        qv::SilentHost host;
        qv::runLinguistic(form->project, qv::Conversion::MinMax, qv::ConsideredChoice::All, {1, 2, 3}, host, lines);
        return lines;
    }

    std::string mark(qv::StaticText* t) { return utf8(t->Text()); }
};

// Removes the date-and-time line (the line after its title) from report bytes.
std::string maskDateLine(const std::string& bytes, std::string* dateLine = nullptr) {
    // The title is searched as CP1251 bytes with its line break, so it must be spelled exactly as
    // in the report.
    const std::string title = qv::toCp1251("Текущии дата и время:\r\n");
    const auto at = bytes.find(title);
    // Without the title the bytes come back unchanged and `dateLine` is not written. A caller that
    // passed an empty string then fails its check of the date format.
    if (at == std::string::npos) return bytes;
    const auto start = at + title.size();
    const auto end = bytes.find("\r\n", start);
    if (dateLine) *dateLine = bytes.substr(start, end - start);
    // The line's own break stays: "07.03.2024; 9:05:01\r\n" becomes "<date>\r\n". Two reports made
    // at different seconds can so be compared byte for byte.
    return bytes.substr(0, start) + "<date>" + bytes.substr(end);
}

}  // namespace

TEST_F(MethodsTest, PrimaryAnalysisFillsForm3AndSetsItsMark) {
    // The report mark is set first to show that a new result clears it, since a report saved
    // earlier no longer holds the current results.
    form->StaticText1->SetText(cp(" Сохранён"));
    const auto seen = clickAndClose(form->Button10);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName, "Form3");
    EXPECT_EQ(seen[0].title.toStdString(), "Первичный анализ");
    const auto memo = utf8Lines(application().Form3()->Memo1->Lines());
    EXPECT_EQ(memo, utf8Lines(primaryLines()));
    // Stops here when there are no lines, because front() and back() need at least one.
    ASSERT_FALSE(memo.empty());
    EXPECT_EQ(memo.front(), " ПЕРВИЧНЫЙ АНАЛИЗ");
    EXPECT_EQ(memo.back(), "Имя: Вторая");
    EXPECT_EQ(mark(form->StaticText2), " Выполнено");
    EXPECT_EQ(mark(form->StaticText1), "");
    EXPECT_FALSE(application().CalcBox()->isVisible());
}

TEST_F(MethodsTest, HurwiczRefusesAnInvalidCoefficientAndChangesNothing) {
    // Known text in the result window shows whether a refused run touched it.
    application().Form4()->Memo1->SetLines({"old"});
    form->StaticText3->SetText(cp(" Выполнено"));
    // Picks the separator that the current settings do not use: "0.5" where the comma is the
    // decimal separator, otherwise "0,5".
    const std::string otherSeparator = qv::decimalSeparator() == ',' ? "0.5" : "0,5";
    // An empty field, a word, a number below 0 and one above 1. The two numbers are written with
    // the regional separator, so they are refused for their range and not for their form.
    for (const std::string& text : {std::string(), std::string("abc"), regional("-0,1"), regional("1,5")}) {
        typeCoefficient(text);
        const auto seen = clickAndClose(form->Button11, pressOk());
        ASSERT_EQ(seen.size(), 1u) << text;
        EXPECT_EQ(seen[0].textUtf8(), "Значение критерия Гурвица не является допустимым.") << text;
        EXPECT_EQ(seen[0].objectName, "MessageBox");
    }
    form->Edit6->clear();
    // Typed straight into the field, so the wrong separator arrives there as it stands.
    typeText(form->Edit6, QString::fromStdString(otherSeparator));
    const auto seen = clickAndClose(form->Button11, pressOk());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].textUtf8(), "Значение критерия Гурвица не является допустимым.");
    EXPECT_EQ(application().Form4()->Memo1->Lines(), Lines{"old"});
    EXPECT_FALSE(application().CalcBox()->isVisible());
}

TEST_F(MethodsTest, HurwiczFillsForm4WithTheConvertedCoefficient) {
    typeCoefficient("0,50");
    const auto seen = clickAndClose(form->Button11);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName, "Form4");
    const auto memo = utf8Lines(application().Form4()->Memo1->Lines());
    EXPECT_EQ(memo, utf8Lines(hurwiczLines(0.5)));
    ASSERT_GT(memo.size(), 13u);
    // The window shows the converted number, not the typed text: "0,50" comes out as "0,5".
    EXPECT_EQ(memo[12], regional("0,5"));
    EXPECT_EQ(mark(form->StaticText3), " Выполнено");
    EXPECT_FALSE(application().CalcBox()->isVisible());
}

TEST_F(MethodsTest, LinguisticFillsForm6AndConsidersTheParetoSet) {
    // The Pareto set is read from the text of the primary analysis, so that analysis has to run
    // before the set can be chosen.
    clickAndClose(form->Button10);
    // With the primary analysis done, the Pareto set can be chosen.
    click(form->RadioButton2);
    ASSERT_TRUE(form->RadioButton2->isChecked());
    const auto seen = clickAndClose(form->Button12);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName, "Form6");
    const auto memo = utf8Lines(application().Form6()->Memo1->Lines());
    Lines expected;
    qv::SilentHost host;
    const auto pareto = qv::ReadParetoSet(application().Form3()->Memo1->Lines(), 3);
    // The set must be smaller than the full three alternatives; otherwise the result could not
    // show whether the choice was respected.
    ASSERT_EQ(pareto, (std::vector<int>{1, 2}));
    // linguisticLines() considers all alternatives, so the expected run is made here with the
    // Pareto choice and its set.
    qv::runLinguistic(form->project, qv::Conversion::MinMax, qv::ConsideredChoice::Pareto, pareto, host, expected);
    EXPECT_EQ(memo, utf8Lines(expected));
    EXPECT_EQ(memo[7], "Рассматриваются альтернативы входящие в множество Парето.");
    EXPECT_EQ(mark(form->StaticText4), " Выполнено");
    EXPECT_FALSE(application().CalcBox()->isVisible());
}

TEST_F(MethodsTest, FailureKeepsTheLinesClosesTheProgressAndShowsTheErrorBox) {
    // Under "/100" each value is converted when its alternative comes. A
    // typed value that is not a number (only a list that bypassed the check
    // holds one) makes the second alternative's conversion fail.
    form->RadioButton6->setChecked(true);
    // Counting starts at 0: this is the second alternative's value for the second criterion. The
    // first alternative stays valid, so some lines are written before the failure.
    qv::Node* price = form->project.alternatives.root(1)->child(1);
    form->project.alternatives.setText(price, qv::withValue(price->text(), cp("дорого")));
    // A successful run would clear this mark, so its survival shows that the failed run did not
    // reach that step.
    form->StaticText1->SetText(cp(" Сохранён"));
    form->StaticText2->SetText(cp(" Выполнено"));

    const auto seen = clickAndClose(form->Button10, pressOk());
    ASSERT_EQ(seen.size(), 1u);  // the error box only: Form3 is not shown
    EXPECT_EQ(seen[0].objectName, "ErrorBox");
    EXPECT_EQ(seen[0].textUtf8(), "'дорого' is not a valid floating point value.");
    const auto memo = utf8Lines(application().Form3()->Memo1->Lines());
    ASSERT_EQ(memo.size(), 10u + 8u);  // the header and the first alternative
    EXPECT_EQ(memo[10], "Альтернатива: Первая");
    EXPECT_EQ(memo[17], "  (альтернатива не является Парето-оптимальной)");
    EXPECT_EQ(mark(form->StaticText2), " Выполнено");
    EXPECT_EQ(mark(form->StaticText1), " Сохранён");
    EXPECT_FALSE(application().CalcBox()->isVisible());
}

TEST_F(MethodsTest, ReportHoldsTheListsAndAllThreeResultsWithTheUsersEdits) {
    clickAndClose(form->Button10);
    typeCoefficient("0,3");
    clickAndClose(form->Button11);
    // The line is added while the window is open, so the report has to take the text from the
    // window; a fresh calculation would not contain it.
    clickAndClose(form->Button12, [](QWidget* modal) {
        auto* memo = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Return);
        typeText(memo, QString::fromUtf8("Выбрана вторая."));
        qobject_cast<QDialog*>(modal)->reject();
    });

    const QString file = path(QStringLiteral("Results.txt"));
    const auto seen = clickAndClose(form->Button9, typeFileName(file));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName, "SaveDialog3");
    EXPECT_EQ(seen[0].fileName, "Results.txt");
    EXPECT_EQ(mark(form->StaticText1), " Сохранён");

    // The expected report is put together from fresh calculations, apart from the one the page
    // writes. The two lists are passed by pointer and so are the form's own.
    qv::ReportContent content;
    content.criteria = &form->project.criteria;
    content.alternatives = &form->project.alternatives;
    content.primaryDone = content.hurwiczDone = content.linguisticDone = true;
    content.primaryText = primaryLines();
    content.hurwiczText = hurwiczLines(0.3);
    content.linguisticText = linguisticLines();
    // The calculation knows nothing of the user's line, so it is added here as the last one.
    content.linguisticText.push_back(cp("Выбрана вторая."));
    std::string dateLine;
    const std::string bytes = readBytes(file);
    // The date is taken only from the file the page wrote; both sides are masked, because they are
    // made at different moments.
    EXPECT_EQ(maskDateLine(bytes, &dateLine), maskDateLine(qv::reportBytes(qv::reportLines(content))));
    // The short date and the long time of the user's settings, without a
    // time-zone name: under Russian settings "07.03.2024; 9:05:01".
    const QString pattern = QLocale::system().language() == QLocale::Russian
                                ? QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}; \\d{1,2}:\\d\\d:\\d\\d$")
                                : QStringLiteral("^.+; \\S*\\d\\d:\\d\\d\\S*( [AP]M)?$");
    // Under other settings "3/7/2024; 9:05:01 AM" passes, while a time-zone name after the time
    // does not.
    EXPECT_TRUE(QRegularExpression(pattern).match(QString::fromStdString(dateLine)).hasMatch()) << dateLine;
}

TEST_F(MethodsTest, ConversionClickMakesThePrimaryAnalysisNotDoneInTheReport) {
    clickAndClose(form->Button10);
    typeCoefficient("0,3");
    clickAndClose(form->Button11);
    // The conversion feeds the calculations, so this click makes the finished primary and Hurwicz
    // results count as not done. The linguistic method was never run.
    click(form->RadioButton5);
    ASSERT_TRUE(form->RadioButton5->isChecked());
    const std::string bytes = saveReport("r.txt");
    // The breaks on both sides make the search match a whole line, not a part of a longer one.
    EXPECT_NE(bytes.find(cp("\r\n   Первичный анализ не выполнен\r\n")), std::string::npos);
    // Form3 still holds the old result, so the report must go by whether the analysis counts as
    // done, not by whether there is text.
    EXPECT_EQ(bytes.find(cp(" ПЕРВИЧНЫЙ АНАЛИЗ")), std::string::npos);
    EXPECT_NE(bytes.find(cp("\r\n   Расчёт методом Гурвица не выполнен\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(cp("\r\n   Расчёт методом лингвистических векторных оценок не выполнен\r\n")),
              std::string::npos);
    // The window keeps the old text.
    EXPECT_EQ(utf8Lines(application().Form3()->Memo1->Lines()), utf8Lines(primaryLines()));
    EXPECT_EQ(mark(form->StaticText1), " Сохранён");
}

TEST_F(MethodsTest, ChoosingAllAlternativesAgainKeepsOnlyThePrimaryAnalysis) {
    clickAndClose(form->Button10);
    // Hurwicz has to run on the Pareto set first; only then does going back to all alternatives
    // outdate its result.
    click(form->RadioButton2);
    typeCoefficient("0,3");
    clickAndClose(form->Button11);
    const auto hurwicz = utf8Lines(application().Form4()->Memo1->Lines());
    ASSERT_GT(hurwicz.size(), 7u);
    EXPECT_EQ(hurwicz[7], "Рассматриваются альтернативы входящие в множество Парето.");
    // The primary analysis does not depend on which alternatives are considered, so its mark stays
    // while the Hurwicz mark is cleared.
    click(form->RadioButton1);
    EXPECT_EQ(mark(form->StaticText2), " Выполнено");
    EXPECT_EQ(mark(form->StaticText3), "");
    const std::string bytes = saveReport("r.txt");
    EXPECT_NE(bytes.find(cp("\r\n ПЕРВИЧНЫЙ АНАЛИЗ\r\n")), std::string::npos);
    EXPECT_NE(bytes.find(cp("\r\n   Расчёт методом Гурвица не выполнен\r\n")), std::string::npos);
    EXPECT_EQ(bytes.find(cp(" МЕТОД ГУРВИЦА")), std::string::npos);
}

TEST_F(MethodsTest, ReportThatCannotBeWrittenShowsTheMessageAndKeepsTheMark) {
    // Starting without the mark shows that a failed save does not set it.
    form->StaticText1->SetText("");
    ModalScript script;
    // The "missing" directory does not exist. The first step answers the file dialog, the second
    // the message that follows.
    script.then(typeFileName(path(QStringLiteral("missing/Results.txt")))).then(pressOk());
    script.run([&] { QTest::mouseClick(form->Button9, Qt::LeftButton); });
    // Either the dialog refuses the name itself or the write fails; in the
    // second case the message is ours.
    bool sawMessage = false;
    for (const auto& s : script.seen())
        if (s.objectName == "MessageBox") {
            sawMessage = true;
            EXPECT_EQ(s.textUtf8(), "Ошибка.\nДанные не могут быть сохранены.");
        }
    EXPECT_TRUE(sawMessage);
    EXPECT_EQ(mark(form->StaticText1), "");
}

TEST_F(MethodsTest, CancellingTheReportDialogWritesNothing) {
    // Cancelling must leave the existing mark alone, as well as write no file.
    form->StaticText1->SetText(cp(" Сохранён"));
    form->StaticText2->SetText("");
    clickAndClose(form->Button9, cancelDialog());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(mark(form->StaticText1), " Сохранён");
}

// ---- cancelling a run -------------------------------------------------------------

struct CancelCase {
    const char* name;
    // A pointer to member, because the cases are built before any form exists; the test applies it
    // to its own form with `->*`.
    qv::Button* qv::TForm1::*button;
};

class MethodsCancel : public MethodsTest, public ::testing::WithParamInterface<CancelCase> {};

// "Отмена" pressed at the run's first processing of events stops it, and
// everything is as before the click: the result windows keep their texts, no
// completion mark comes, the report mark stays, no window opens. A click on
// another method's button meanwhile does nothing.
TEST_P(MethodsCancel, CancelledRunLeavesEverythingAsBefore) {
    // With an invalid coefficient Hurwicz would stop at a message box, and there would be no run
    // to cancel.
    typeCoefficient("0,5");
    application().Form3()->Memo1->SetLines({"primary"});
    application().Form4()->Memo1->SetLines({"hurwicz"});
    application().Form6()->Memo1->SetLines({"linguistic"});
    form->StaticText1->SetText(cp(" Сохранён"));
    form->StaticText2->SetText("");
    form->StaticText3->SetText("");
    form->StaticText4->SetText("");
    qv::TCalcBox* box = application().CalcBox();
    ASSERT_EQ(box->CancelButton->objectName(), "CancelButton");
    EXPECT_EQ(box->CancelButton->text().toStdString(), "Отмена");

    bool pressed = false;
    // The click below does not return until the run ends, so the cancel has to come from inside
    // it. A zero timer fires as soon as the run processes events.
    QTimer::singleShot(0, [&] {
        // A failure here leaves only the lambda; `pressed` then stays false and the check after
        // the run reports it.
        ASSERT_TRUE(box->isVisible());
        // In the Hurwicz case this is the running method's own button, so a second start of the
        // same run is covered too.
        QTest::mouseClick(form->Button11, Qt::LeftButton);
        QTest::mouseClick(box->CancelButton, Qt::LeftButton);
        pressed = true;
    });
    // The script has no steps, since a cancelled run must open no window that needs an answer.
    ModalScript script;
    script.run([&] { QTest::mouseClick(form->*GetParam().button, Qt::LeftButton); });
    EXPECT_TRUE(pressed);
    // The message after `<<` is evaluated only on failure, when the list has an element, so
    // front() is never called on an empty one.
    EXPECT_TRUE(script.seen().empty()) << script.seen().front().objectName.toStdString();
    EXPECT_EQ(application().Form3()->Memo1->Lines(), Lines{"primary"});
    EXPECT_EQ(application().Form4()->Memo1->Lines(), Lines{"hurwicz"});
    EXPECT_EQ(application().Form6()->Memo1->Lines(), Lines{"linguistic"});
    EXPECT_EQ(mark(form->StaticText1), " Сохранён");
    EXPECT_EQ(mark(form->StaticText2), "");
    EXPECT_EQ(mark(form->StaticText3), "");
    EXPECT_EQ(mark(form->StaticText4), "");
    EXPECT_FALSE(box->isVisible());

    // The next run is not cancelled by the last one's request.
    const auto seen = clickAndClose(form->*GetParam().button);
    ASSERT_EQ(seen.size(), 1u);
}

// The case names become part of the test names, so they must be unique and contain only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Runs, MethodsCancel,
                         ::testing::Values(CancelCase{"PrimaryAnalysis", &qv::TForm1::Button10},
                                           CancelCase{"Hurwicz", &qv::TForm1::Button11},
                                           CancelCase{"Linguistic", &qv::TForm1::Button12},
                                           CancelCase{"DecisionAnalysis", &qv::TForm1::Button14},
                                           CancelCase{"DecisionReport", &qv::TForm1::DecisionReportButton}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace qvtest
