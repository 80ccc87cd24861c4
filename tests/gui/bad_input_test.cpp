// Bad input in every field a user types into: nothing, 100,000 pasted
// characters, text that the Windows Cyrillic code page cannot hold, control
// characters and line ends. The program answers with its own messages and
// goes on; what lands in a node text is CP1251 with "?" for every character
// it cannot hold, one line without control characters, and it survives a
// list file.
#include <QPlainTextEdit>

#include "editors_fixture.h"
#include "model/layout.h"
#include "model/valuenode.h"

namespace qvtest {
namespace {

// ---- the inputs -------------------------------------------------------------------------

enum Input { Empty, Huge, Chinese, Emoji, Controls, LineEnds, NumberLine };

struct BadText {
    const char* name;
    QString text;
};

const BadText kInputs[] = {
    {"Empty", QString()},
    {"Huge", QString(100000, QChar(u'Ж'))},
    {"Chinese", QString::fromUtf8("价格")},
    {"Emoji", QString::fromUtf8("😀😀")},
    // A TAB would start a deeper level in a list file.
    {"Controls", QString::fromUtf8("a\tb\x01" "c")},
    // A copied line or table cell brings its line end along.
    {"LineEnds", QString::fromUtf8("Цена\r\nВес")},
    {"NumberLine", QString::fromUtf8("1\r\n2")},
};

std::string inputName(const ::testing::TestParamInfo<Input>& info) { return kInputs[info.param].name; }

const auto kAllInputs = ::testing::Values(Empty, Huge, Chinese, Emoji, Controls, LineEnds, NumberLine);

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

// What lands from each input in a field of unlimited length, of 45 and of 3
// characters (UTF-8).
struct Landed {
    const char* unlimited;
    const char* of45;
    const char* of3;
};
const Landed kLanded[] = {
    {"", "", ""},
    {nullptr, nullptr, "ЖЖЖ"},  // the huge text: see landed()
    {"??", "??", "??"},
    // Three UTF-16 units hold one emoji and half of the next.
    {"??", "??", "??"},
    {"a b c", "a b c", "a b"},
    {"Цена", "Цена", "Цен"},
    {"1", "1", "1"},
};

std::string landed(Input input, int limit) {
    if (input == Huge) return limit == 3 ? "ЖЖЖ" : repeat("Ж", limit == 45 ? 45 : 100000);
    const Landed& l = kLanded[input];
    return limit == 3 ? l.of3 : limit == 45 ? l.of45 : l.unlimited;
}

// What a message box shows of a text: at most 4,096 characters, then "…".
std::string shownInBox(const std::string& utf8Text) {
    const std::string cp1251 = qv::toCp1251(utf8Text);
    if (cp1251.size() <= 4096) return utf8Text;
    return qv::toUtf8(cp1251.substr(0, 4096)) + "…";
}

class BadInput : public EditorsTest, public ::testing::WithParamInterface<Input> {
protected:
    const QString& input() const { return kInputs[GetParam()].text; }

    // Saves a list through the "Файл" menu, clears it and opens the file again.
    void saveAndOpen(QAction* save, QAction* open, qv::Tree& tree, const char* file) {
        chooseFileMenu(save, [&](ModalScript& s) { s.then(typeFileName(path(file))); });
        tree.clear();
        chooseFileMenu(open, [&](ModalScript& s) { s.then(typeFileName(path(file))); });
    }
};

// ---- names: Edit1 and Edit4 -----------------------------------------------------------------

using NameField = BadInput;

TEST_P(NameField, Edit1GivesACriterionAndAValueThatSurviveTheListFile) {
    pasteOver("Edit1", input());
    press("Button1");
    ASSERT_EQ(criteria().rootCount(), 1u);
    EXPECT_EQ(text(criteria().root(0)), landed(GetParam(), 45));
    EXPECT_TRUE(unsaved("StatusBar1"));
    EXPECT_EQ(fieldText("Edit1"), "");

    clickNode("TreeView1", criteria().root(0));
    pasteOver("Edit1", input());
    press("Button2");
    ASSERT_EQ(criteria().root(0)->childCount(), 1u);
    EXPECT_EQ(text(criteria().root(0)->child(0)), landed(GetParam(), 45));

    const std::string before = outline(criteria());
    saveAndOpen(form->N5, form->N2, criteria(), "names.dmf");
    EXPECT_EQ(outline(criteria()), before);
    EXPECT_FALSE(unsaved("StatusBar1"));
}

TEST_P(NameField, Edit4GivesAnAlternativeThatSurvivesTheListFile) {
    addCriterion("Цена", "50", "x");
    showPage("TabSheet2");
    pasteOver("Edit4", input());
    press("Button7");
    ASSERT_EQ(alternatives().rootCount(), 1u);
    EXPECT_EQ(text(alternatives().root(0)), landed(GetParam(), 0));
    EXPECT_EQ(alternatives().root(0)->childCount(), 1u);
    EXPECT_TRUE(unsaved("StatusBar2"));

    const std::string before = outline(alternatives());
    saveAndOpen(form->N6, form->N3, alternatives(), "names.dma");
    EXPECT_EQ(outline(alternatives()), before);
}

INSTANTIATE_TEST_SUITE_P(Inputs, NameField, kAllInputs, inputName);

TEST_F(EditorsTest, TypedCharactersOutsideTheCodePageBecomeQuestionMarks) {
    typeOver("Edit1", QString::fromUtf8("Ц价a"));
    press("Button1");
    EXPECT_EQ(text(criteria().root(0)), "Ц?a");
}

// ---- the function: ComboBox1 ----------------------------------------------------------------

using FunctionField = BadInput;

TEST_P(FunctionField, IsStoredAsItLandsAndCheckedOnTheWayToTheCalculation) {
    qv::Node* price = addCriterion("Цена", "50", "x");
    qv::Node* home = addAlternative("Дом");
    alternatives().setText(home->child(0), qv::withValue(home->child(0)->text(), "1"));
    clickNode("TreeView1", price);
    pasteOver("ComboBox1", input());
    const std::string function = landed(GetParam(), 0);
    EXPECT_EQ(text(price), utf8(qv::withFunction(qv::withImportance(cp("Цена"), "50"), qv::toCp1251(function))));
    EXPECT_TRUE(unsaved("StatusBar1"));

    const std::string priceText = text(price);  // the node goes with the list replaced from the file
    const std::string before = outline(criteria());
    saveAndOpen(form->N5, form->N2, criteria(), "function.dmf");
    EXPECT_EQ(outline(criteria()), before);

    // The calculation page checks the function at the alternative's value:
    // a number passes, an empty function is missing, and a word is an
    // operand that is not a number, outside the function's domain.
    std::string expected;
    QWidget* page = form->TabSheet3;
    if (function.empty()) {
        expected = "Для критерия, значения которого неуказаны должна быть определена функция распределения "
                   "предпочтения.\nКритерий: " +
                   priceText;
        page = form->TabSheet1;
    } else if (function != "1") {
        expected = "Значение критерия не входит в область значений функции.\nЗначение: 1\nКритерий: " + priceText;
        page = form->TabSheet2;
    }
    const auto seen = act([&] { form->PageControl1->setCurrentWidget(form->TabSheet3); }, expected.empty() ? 0 : 1);
    EXPECT_EQ(firstText(seen), shownInBox(expected));
    EXPECT_EQ(form->PageControl1->ActivePage(), page);
}

INSTANTIATE_TEST_SUITE_P(Inputs, FunctionField, kAllInputs, inputName);

// ---- the numbers: Edit2 and Edit3 -------------------------------------------------------------

struct NumberField {
    const char* field;
    const char* bar;
};

class NumberFields : public EditorsTest, public ::testing::WithParamInterface<std::tuple<NumberField, Input>> {};

TEST_P(NumberFields, RefuseWhatIsNoIntegerAndGoOn) {
    const auto& [f, in] = GetParam();
    qv::Node* colour = addCriterion("Цвет", "40");
    qv::Node* red = addValue(colour, "Красный", "40");
    addValue(colour, "Синий", "60");
    const bool preference = std::string(f.field) == "Edit2";
    clickNode("TreeView1", red);
    slideTo(f.bar, 40);
    const std::string typed = landed(in, 3);
    const bool number = typed.empty() || typed == "1";
    const auto seen = pasteOver(f.field, kInputs[in].text, number ? 0 : 1);
    if (!number) {
        EXPECT_EQ(firstText(seen), "'" + typed + "' не является допустимым значением степени предпочтения");
    }
    // Emptied: 0; a number: that number; anything else is refused and the
    // number stored before (40) stays.
    const int expected = typed == "1" ? 1 : typed.empty() ? 0 : 40;
    EXPECT_EQ(find<qv::TrackBar>(f.bar)->Position(), expected);
    EXPECT_EQ(fieldText(f.field), std::to_string(expected));
    const std::string stored = preference ? text(red) : text(colour);
    const std::string field = preference ? "Красный" : "Цвет";
    const std::string marker = preference ? ";Предп.:" : ";Важн.:";
    EXPECT_EQ(stored.substr(0, padded(field).size() + marker.size()), padded(field) + marker);
    EXPECT_EQ(qv::trim(qv::fromColumn(qv::toCp1251(stored), preference ? 54 : 53)), std::to_string(expected));
}

INSTANTIATE_TEST_SUITE_P(Inputs, NumberFields,
                         ::testing::Combine(::testing::Values(NumberField{"Edit2", "TrackBar1"},
                                                              NumberField{"Edit3", "TrackBar2"}),
                                            kAllInputs),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).field) + kInputs[std::get<1>(info.param)].name;
                         });

// ---- the value: Edit5 ---------------------------------------------------------------------------

using ValueField = BadInput;

TEST_P(ValueField, IsWrittenAsItLandsAndWarnedAboutOnLeaving) {
    addCriterion("Цена", "50", "x");
    qv::Node* home = addAlternative("Дом");
    showPage("TabSheet2");
    clickNode("TreeView2", home->child(0));
    pasteOver("Edit5", input());
    const std::string value = landed(GetParam(), 45);
    const std::string node = utf8(qv::newValueNode(criteria().root(0)->text()));
    if (value.empty()) {  // nothing pasted into an empty field: no change
        EXPECT_EQ(text(home->child(0)), node);
        EXPECT_FALSE(unsaved("StatusBar2"));
    } else {
        EXPECT_EQ(text(home->child(0)), node + "; Значение: " + value);
        EXPECT_TRUE(unsaved("StatusBar2"));
    }
    const bool number = value.empty() || value == "1";
    // The upper arrow steps a number by 1; any other text fails to convert,
    // which the error box reports, and the field and the node stay.
    const std::string beforeArrow = text(home->child(0));
    const auto failed = arrow(true, number ? 0 : 1);
    if (number) {
        EXPECT_EQ(fieldText("Edit5"), value.empty() ? "1" : "2");
    } else {
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].objectName, "ErrorBox");
        EXPECT_EQ(failed[0].textUtf8(), shownInBox("'" + value + "' is not a valid floating point value."));
        EXPECT_EQ(fieldText("Edit5"), value);
        EXPECT_EQ(text(home->child(0)), beforeArrow);
    }
    // Back from the box: the window system gives the main window the
    // focus again (the offscreen platform leaves that to the test).
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    const auto seen = tabTo("Edit4", number ? 0 : 1);
    if (!number) {
        EXPECT_EQ(firstText(seen), "'" + value + "' не является допустимым значением критерия");
    }
    EXPECT_TRUE(form->UpDown1->isEnabled()) << "the value row is still selected";
}

INSTANTIATE_TEST_SUITE_P(Inputs, ValueField, kAllInputs, inputName);

// ---- long texts from a list file in the fields ---------------------------------------------------

// A function or value longer than a line edit holds by default (32,767
// characters) comes from a list file; entering its field and typing one
// character must keep the rest of it.
TEST_F(EditorsTest, FieldsLoadLongTextsWholeAndWriteThemBackWhole) {
    const std::string longFunction = "x" + repeat("+1", 20000);
    qv::Node* price = addCriterion("Цена", "50", longFunction.c_str());
    clickNode("TreeView1", price);
    tabTo("ComboBox1");
    EXPECT_EQ(fieldText("ComboBox1"), longFunction);
    typeMore("ComboBox1", "0");
    EXPECT_EQ(utf8(qv::fromColumn(price->text(), 57)), longFunction + "0");

    const std::string longValue = repeat("1", 40000);
    qv::Node* home = addAlternative("Дом");
    alternatives().setText(home->child(0), qv::withValue(home->child(0)->text(), longValue));
    showPage("TabSheet2");
    clickNode("TreeView2", home->child(0));
    tabTo("Edit5");
    EXPECT_EQ(fieldText("Edit5"), longValue);
    EXPECT_EQ(utf8(qv::fromColumn(home->child(0)->text(), 68)), longValue);
    typeMore("Edit5", "2");  // the field is full (45 characters): refused
    EXPECT_EQ(utf8(qv::fromColumn(home->child(0)->text(), 68)), longValue);
    key("Edit5", Qt::Key_Backspace);
    EXPECT_EQ(utf8(qv::fromColumn(home->child(0)->text(), 68)), longValue.substr(1));
}

// ---- the calculation page: Edit6 and Form6's text --------------------------------------------------

class CalculationInput : public BadInput {
protected:
    void SetUp() override {
        BadInput::SetUp();
        qv::Node* colour = addCriterion("Цвет", "50");
        addValue(colour, "Красный", "100");
        addValue(colour, "Синий", "40");
        addCriterion("Цена", "100", "x");
        for (int k = 0; k < 2; ++k) {
            qv::Node* a = addAlternative(k == 0 ? "Первая" : "Вторая");
            alternatives().setText(a->child(0), qv::withValue(a->child(0)->text(),
                                                              qv::padRight(cp(k == 0 ? "Синий" : "Красный"), 45)));
            alternatives().setText(a->child(1), qv::withValue(a->child(1)->text(), "95"));
        }
        act([&] { form->PageControl1->setCurrentWidget(form->TabSheet3); });
        ASSERT_EQ(form->PageControl1->ActivePage(), form->TabSheet3);
    }

    // Clicks a calculation button; `answer` answers the box or window it opens.
    std::vector<SeenModal> run(QAbstractButton* button, Answer answer) {
        ModalScript script;
        script.then(std::move(answer));
        script.run([&] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_TRUE(script.complete());
        return script.seen();
    }
};

TEST_P(CalculationInput, Edit6RefusesEveryCoefficientButANumberFrom0To1) {
    pasteOver("Edit6", input());
    const bool valid = GetParam() == NumberLine;  // "1"
    const auto seen = run(form->Button11, valid ? cancelDialog() : pressOk());
    ASSERT_EQ(seen.size(), 1u);
    if (valid) {
        EXPECT_EQ(seen[0].objectName, "Form4");
        EXPECT_EQ(utf8(form->StaticText3->Text()), " Выполнено");
    } else {
        EXPECT_EQ(seen[0].textUtf8(), "Значение критерия Гурвица не является допустимым.");
        EXPECT_EQ(form->StaticText3->Text(), "");
    }
}

TEST_P(CalculationInput, Form6TextEditedByTheUserGoesIntoTheReport) {
    run(form->Button12, [this](QWidget* modal) {
        auto* memo = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QGuiApplication::clipboard()->setText(input());
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        if (input().isEmpty())
            QTest::keyClick(memo, Qt::Key_Delete);
        else
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_EQ(utf8(form->StaticText4->Text()), " Выполнено");
    // The text replaced, line for line, with "?" for what CP1251 cannot hold.
    std::vector<std::string> expected;
    switch (GetParam()) {
    case Empty: break;
    case Huge: expected = {repeat("Ж", 100000)}; break;
    case Chinese:
    case Emoji: expected = {"??"}; break;
    case Controls: expected = {"a\tb\x01" "c"}; break;
    case LineEnds: expected = {"Цена", "Вес"}; break;
    case NumberLine: expected = {"1", "2"}; break;
    }
    std::vector<std::string> lines;
    for (const std::string& l : application().Form6()->Memo1->Lines()) lines.push_back(utf8(l));
    EXPECT_EQ(lines, expected);

    run(form->Button9, typeFileName(path("Results.txt")));
    EXPECT_EQ(utf8(form->StaticText1->Text()), " Сохранён");
    const std::string report = readBytes(path("Results.txt"));
    std::string section;
    for (const std::string& l : expected) section += cp(l.c_str()) + "\r\n";
    const std::string separator = std::string(75, '-') + "\r\n";
    EXPECT_NE(report.find(separator + section + separator), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CalculationInput, kAllInputs, inputName);

// ---- lists made of such input, through the calculation ---------------------------------------------

// Names as bad input leaves them: question marks, blanks, 45 characters of
// one letter, a name of 100,000 characters. The lists pass the check, and
// the three methods and the report take them.
TEST_F(EditorsTest, ListsOfBadInputGoThroughTheThreeMethodsAndTheReport) {
    qv::Node* colour = addCriterion("??", "50");
    addValue(colour, "a b c", "100");
    addValue(colour, repeat("Ж", 45).c_str(), "40");
    addCriterion("Цена ?", "100", "x/2");
    const std::string longName = repeat("Ж", 100000);
    const std::string names[] = {longName, "??", "a b c"};
    for (int k = 0; k < 3; ++k) {
        qv::Node* a = addAlternative(names[k].c_str());
        const char* value = k == 1 ? "a b c" : nullptr;
        alternatives().setText(a->child(0),
                               qv::withValue(a->child(0)->text(), qv::padRight(value ? cp(value) : cp(repeat("Ж", 45).c_str()), 45)));
        alternatives().setText(a->child(1), qv::withValue(a->child(1)->text(), std::to_string(10 * (k + 1))));
    }
    act([&] { form->PageControl1->setCurrentWidget(form->TabSheet3); });
    ASSERT_EQ(form->PageControl1->ActivePage(), form->TabSheet3);

    auto runAndClose = [&](QAbstractButton* button, Answer answer = cancelDialog()) {
        ModalScript script;
        script.then(std::move(answer));
        script.run([&] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_TRUE(script.complete());
    };
    runAndClose(form->Button10);
    form->Edit6->setFocus();
    typeText(form->Edit6, QStringLiteral("0"));
    runAndClose(form->Button11);
    runAndClose(form->Button12);
    for (qv::StaticText* mark : {form->StaticText2, form->StaticText3, form->StaticText4})
        EXPECT_EQ(utf8(mark->Text()), " Выполнено");
    bool longNameShown = false;
    for (const std::string& l : application().Form3()->Memo1->Lines()) longNameShown |= l.find(cp(longName.c_str())) != std::string::npos;
    EXPECT_TRUE(longNameShown);

    runAndClose(form->Button9, typeFileName(path("Results.txt")));
    const std::string report = readBytes(path("Results.txt"));
    EXPECT_NE(report.find(cp("Альтернатива: ") + cp(longName.c_str()) + "\r\n"), std::string::npos);
    EXPECT_NE(report.find(cp("Критерий: ??")), std::string::npos);
    EXPECT_EQ(utf8(form->StaticText1->Text()), " Сохранён");
}

}  // namespace
}  // namespace qvtest
