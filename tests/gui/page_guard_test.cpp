// The page guard and the choices of the calculation page, driven as a user
// does: clicking the notebook's tabs and the radio buttons, answering the
// message boxes.
#include <QCheckBox>
#include <QFileInfo>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#include <map>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "model/layout.h"
#include "model/valuenode.h"

namespace qvtest {
namespace {

QString programFileName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

class PageGuardTest : public MainWindowTest {
protected:
    // A criterion with a function, without nominal values.
    void addFunctionCriterion(const char* name, const char* function) {
        form->project.criteria.addRoot(qv::withFunction(qv::withImportance(cp(name), "50"), cp(function)));
    }
    void addNominalCriterion(const char* name, std::initializer_list<const char*> values) {
        qv::Node* c = form->project.criteria.addRoot(qv::withImportance(cp(name), "50"));
        for (const char* v : values) form->project.criteria.addChild(c, qv::withPreference(cp(v), "50"));
    }
    // An alternative with one value per criterion, in the criteria's order.
    void addAlternative(const char* name, std::initializer_list<const char*> values) {
        qv::Tree& alternatives = form->project.alternatives;
        qv::Node* a = alternatives.addRoot(cp(name));
        std::size_t j = 0;
        for (const char* v : values) {
            const qv::Node* c = form->project.criteria.root(j++);
            const std::string value = c->childCount() > 0 ? qv::padRight(cp(v), qv::layout::kNameWidth) : cp(v);
            alternatives.addChild(a, qv::withValue(qv::newValueNode(c->text()), value));
        }
    }
    void addSoundLists() {
        addNominalCriterion("Цвет", {"Красный", "Синий"});
        addFunctionCriterion("Цена", "100-x");
        addAlternative("Дом", {"Красный", "30"});
        addAlternative("Дача", {"Синий", "2,5"});
    }

    void clickTab(int index) {
        QTabBar* bar = form->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // Presses OK and notes which page was active while the box was shown.
    Answer okNotingPage() {
        return [this](QWidget* modal) {
            pagesAtBoxes.push_back(form->PageControl1->ActivePage());
            pressOk()(modal);
        };
    }

    // Clicks a tab and answers `boxes` boxes with OK.
    std::vector<SeenModal> turnTo(int index, std::size_t boxes) {
        ModalScript script;
        for (std::size_t k = 0; k < boxes; ++k) script.then(okNotingPage());
        script.run([&] { clickTab(index); });
        EXPECT_TRUE(script.complete());
        return script.seen();
    }

    std::vector<QWidget*> pagesAtBoxes;
};

TEST_F(PageGuardTest, EmptyCriteriaListSendsTheUserBackBeforeTheMessage) {
    const auto seen = turnTo(1, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName, "MessageBox");
    EXPECT_EQ(seen[0].title, "Quorvane");
    EXPECT_EQ(seen[0].textUtf8(), "Список критериев пуст");
    EXPECT_EQ(pagesAtBoxes, std::vector<QWidget*>{form->TabSheet1});
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
}

// Every failure in its turn: its page first, then its box; the math
// library's report in its place, in a box titled with the program's file
// name; the last failure's page stays.
TEST_F(PageGuardTest, FailuresFollowOneAnotherEachAfterItsPage) {
    addFunctionCriterion("Риск", "(x");
    addFunctionCriterion("Выгода", "ln(x)");
    addAlternative("Дом", {"1", "1"});
    addAlternative("Дача", {"abc", "0"});

    const auto seen = turnTo(2, 4);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].textUtf8(), "В записи функции присутствуют синтаксические ошибки.\nФункция: (x");
    EXPECT_EQ(seen[1].textUtf8(),
              "Значение критерия не является допустимым.\nСписок альтернатив не подходит к списку критериев.\n"
              "Альтернатива: Дача\n" +
                  utf8(form->project.alternatives.root(1)->child(0)->text()));
    EXPECT_EQ(seen[2].objectName, "MathReportBox");
    EXPECT_EQ(seen[2].title, programFileName());
    EXPECT_EQ(seen[2].textUtf8(), "log: SING error");
    EXPECT_EQ(seen[3].textUtf8(), "Значение критерия не входит в область значений функции.\nЗначение: 0\nКритерий: " +
                                      utf8(form->project.criteria.root(1)->text()));
    for (int k : {0, 1, 3}) EXPECT_EQ(seen[static_cast<std::size_t>(k)].title, "Quorvane");
    EXPECT_EQ(pagesAtBoxes, (std::vector<QWidget*>{form->TabSheet1, form->TabSheet2, form->TabSheet2,
                                                   form->TabSheet2}));
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
}

TEST_F(PageGuardTest, SoundListsLetTheUserThroughWithoutABox) {
    addSoundLists();
    EXPECT_TRUE(turnTo(1, 0).empty());
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
    EXPECT_TRUE(turnTo(2, 0).empty());
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet3);
}

// Only the user's page changes are checked: the program turns pages
// freely, and turning back to the first page checks nothing.
TEST_F(PageGuardTest, PagesSetByTheProgramAndTheFirstPageRunNoCheck) {
    ModalScript script;
    script.run([&] {
        form->PageControl1->SetActivePage(form->TabSheet3);
        form->PageControl1->SetActivePage(form->TabSheet2);
    });
    EXPECT_TRUE(script.complete());
    EXPECT_TRUE(script.seen().empty());
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);

    EXPECT_TRUE(turnTo(0, 0).empty());
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
}

// Back from the calculation page to the alternatives page the criteria are
// checked again (and only they).
TEST_F(PageGuardTest, TurningBackToTheAlternativesPageChecksTheCriteria) {
    addNominalCriterion("Цвет", {"Красный"});
    form->PageControl1->SetActivePage(form->TabSheet3);
    const auto seen = turnTo(1, 2);
    ASSERT_EQ(seen.size(), 2u);
    const std::string message = "Критерий должен иметь более одного номинального значения, либо не иметь их вовсе.\n"
                                "Критерий: " +
                                utf8(form->project.criteria.root(0)->text());
    EXPECT_EQ(seen[0].textUtf8(), message);
    EXPECT_EQ(seen[1].textUtf8(), message);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
}

// ---- the choices of the calculation page ---------------------------------------

class ChoicesTest : public PageGuardTest {
protected:
    void SetUp() override {
        PageGuardTest::SetUp();
        form->PageControl1->SetActivePage(form->TabSheet3);
        QApplication::processEvents();
    }

    // Clicks a radio button or check box on its indicator, as a user does
    // (a click on a stretched button's middle misses it).
    template <typename Button>
    void click(Button* button, QStyle::SubElement indicator) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect r = button->style()->subElementRect(indicator, &option, button);
        QTest::mouseClick(button, Qt::LeftButton, {}, r.center());
    }
    void click(QRadioButton* button) { click(button, QStyle::SE_RadioButtonIndicator); }
    void click(QCheckBox* box) { click(box, QStyle::SE_CheckBoxIndicator); }

    // Clicks, answering the boxes that appear; returns their texts.
    std::vector<std::string> clickAnswering(QRadioButton* button, std::size_t boxes) {
        ModalScript script;
        for (std::size_t k = 0; k < boxes; ++k) script.then(pressOk());
        script.run([&] { click(button); });
        EXPECT_TRUE(script.complete());
        std::vector<std::string> texts;
        for (const auto& s : script.seen()) texts.push_back(s.textUtf8());
        return texts;
    }

    void setAllMarks() {
        form->StaticText1->SetText(cp(" Сохранён"));
        for (auto* mark : {form->StaticText2, form->StaticText3, form->StaticText4}) mark->SetText(cp(" Выполнено"));
    }
    // Which of StaticText1..4 are set.
    std::string marks() const {
        std::string s;
        const qv::StaticText* all[] = {form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4};
        for (std::size_t k = 0; k < 4; ++k) s += all[k]->Text().empty() ? '-' : static_cast<char>('1' + k);
        return s;
    }
};

TEST_F(ChoicesTest, ParetoSetsBeforeAnyPrimaryAnalysisFallBackToAllAlternatives) {
    for (QRadioButton* pareto : {static_cast<QRadioButton*>(form->RadioButton2),
                                 static_cast<QRadioButton*>(form->RadioButton3)}) {
        SCOPED_TRACE(pareto->objectName().toStdString());
        setAllMarks();
        form->StaticText2->SetText("");
        EXPECT_EQ(clickAnswering(pareto, 1), std::vector<std::string>{"Множество Парето не выделено"});
        EXPECT_TRUE(form->RadioButton1->isChecked());
        EXPECT_FALSE(pareto->isChecked());
        EXPECT_EQ(marks(), "----");  // as RadioButton1Click leaves them
    }
}

TEST_F(ChoicesTest, ClickingTheChosenButtonClearsNothing) {
    setAllMarks();
    EXPECT_TRUE(clickAnswering(form->RadioButton4, 0).empty());
    EXPECT_TRUE(clickAnswering(form->RadioButton1, 0).empty());
    EXPECT_TRUE(form->RadioButton4->isChecked());
    EXPECT_TRUE(form->RadioButton1->isChecked());
    EXPECT_EQ(marks(), "1234");
}

TEST_F(ChoicesTest, EachChoiceClearsTheMarksOfTheResultsItChanges) {
    // With a primary analysis marked done, so that the sets are accepted.
    struct Case {
        const char* control;
        QRadioButton* chooseFirst;  // made the chosen one by the program beforehand
        std::string marksLeft;
    };
    const Case cases[] = {
        {"RadioButton1", form->RadioButton2, "-2--"}, {"RadioButton2", nullptr, "-2--"},
        {"RadioButton3", nullptr, "-2--"},            {"RadioButton4", form->RadioButton5, "----"},
        {"RadioButton5", nullptr, "----"},            {"RadioButton6", nullptr, "----"},
        {"CheckBox1", nullptr, "12-4"},               {"Edit6", nullptr, "12-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        form->RadioButton1->setChecked(true);
        form->RadioButton4->setChecked(true);
        form->StaticText2->SetText(cp(" Выполнено"));
        if (c.chooseFirst) c.chooseFirst->setChecked(true);
        setAllMarks();

        QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            EXPECT_TRUE(clickAnswering(radio, 0).empty());
            EXPECT_TRUE(radio->isChecked());
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            click(box);
        } else {
            form->Edit6->setFocus();
            typeText(form->Edit6, QStringLiteral("5"));
        }
        EXPECT_EQ(marks(), c.marksLeft);
    }
}

// After a real primary analysis the Pareto set is accepted; a change of the
// conversion then makes the analysis stale, while the choice stays.
TEST_F(ChoicesTest, ParetoSetAcceptedAfterAPrimaryAnalysisStaysChosenWhenItGoesStale) {
    addSoundLists();
    form->PageControl1->SetActivePage(form->TabSheet1);
    EXPECT_TRUE(turnTo(2, 0).empty());
    ModalScript analysis;
    analysis.then(cancelDialog());  // closes the primary analysis window
    analysis.run([&] { QTest::mouseClick(form->Button10, Qt::LeftButton); });
    ASSERT_TRUE(analysis.complete());
    ASSERT_EQ(marks(), "-2--");

    EXPECT_TRUE(clickAnswering(form->RadioButton2, 0).empty());
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_EQ(marks(), "-2--");

    EXPECT_TRUE(clickAnswering(form->RadioButton5, 0).empty());
    EXPECT_EQ(marks(), "----");
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_TRUE(form->RadioButton5->isChecked());
}

}  // namespace
}  // namespace qvtest
