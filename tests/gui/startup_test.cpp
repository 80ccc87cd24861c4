// The state of the windows right after start-up.
#include <QAction>
#include <QFontInfo>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>

#include "gui_fixture.h"

namespace qvtest {
namespace {

using StartUp = MainWindowTest;

// Compares a freshly started program with fixed expectations: captions, ranges, checked states,
// fonts, and which windows exist but are hidden. Each test reads the main window through the
// fixture's form and loads no list first, so the values are those of an untouched start. Captioned
// controls are mostly found by object name from tables of name and caption, while states are read
// through the form's own members, so both the names and the pointers have to stay valid. Expected
// captions are UTF-8 literals that go through u() before they are compared with Qt's strings.
QString u(const char* s) { return QString::fromUtf8(s); }

TEST_F(StartUp, MainWindowOpensOnTheFirstPageWithItsCaptions) {
    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_EQ(form->windowTitle(), u("Расчёт проектов принятия решений"));
    EXPECT_EQ(QCoreApplication::applicationName(), "Quorvane");
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
    // The count is asserted because the tab captions below are read by index, which also fixes the
    // order of the pages.
    ASSERT_EQ(form->PageControl1->count(), 3);
    EXPECT_EQ(form->PageControl1->tabText(0), u("Критерии, предпочтения и важность критериев"));
    EXPECT_EQ(form->PageControl1->tabText(1), u("Альтернативы"));
    EXPECT_EQ(form->PageControl1->tabText(2), u("Расчёт проекта"));
    // isVisible() is also false when a parent is hidden, so this says only that Memo1 is not on
    // screen, whichever widget hides it.
    EXPECT_FALSE(form->Memo1->isVisible());
    // The regional decimal separator, read once at start-up.
    EXPECT_EQ(QString(QChar(QLatin1Char(qv::decimalSeparator()))), QLocale::system().decimalPoint());
}

TEST_F(StartUp, MenuItemsCarryTheirNamesAndCaptions) {
    // The first string of each row is the object name used for the lookup, so renaming an action
    // breaks this test even if its caption stays the same.
    const std::pair<const char*, const char*> items[] = {
        {"N2", "Открыть список критериев (*.dmf)"},    {"N3", "Открыть список альтернатив (*.dma)"},
        {"N5", "Сохранить список критериев (*.dmf)"},  {"N6", "Сохранить список альтернатив (*.dma)"},
        {"N8", "Выход"},                               {"N10", "Справка"},
        {"N12", "О программе"},
    };
    for (const auto& [name, caption] : items) {
        auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
        // Stops before the null pointer would be used below; the streamed name tells which row of
        // the table failed.
        ASSERT_NE(action, nullptr) << name;
        // "&" marks the Alt accelerator; the caption reads as before.
        EXPECT_EQ(action->text().remove(QLatin1Char('&')), u(caption)) << name;
    }
    // Separators are actions too, so the same lookup by name finds them.
    for (const char* name : {"N4", "N7", "N11"}) {
        auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_TRUE(action->isSeparator()) << name;
    }
    EXPECT_EQ(form->findChild<QMenu*>("N1")->title().remove(QLatin1Char('&')), u("Файл"));
    EXPECT_EQ(form->findChild<QMenu*>("N9")->title().remove(QLatin1Char('&')), u("Помощь"));
    // Only the presence of an icon is checked, not which picture it holds.
    EXPECT_FALSE(form->N8->icon().isNull());
    EXPECT_FALSE(form->N12->icon().isNull());
}

TEST_F(StartUp, ControlsShowTheirCaptions) {
    // Push buttons, radio buttons and check boxes share the base QAbstractButton and its text(),
    // so one table serves all three. Adjacent literals, as in the row of RadioButton4, join into a
    // single caption.
    const std::pair<const char*, const char*> captions[] = {
        {"Button1", "Добавить как критерий"},
        {"Button2", "Добавить как значение критерия"},
        {"Button3", "Удалить запись"},
        {"Button4", "Равномерно возрастающая степень предпочтения по критерию"},
        {"Button5", "Равномерно убывающая степень предпочтения по критерию"},
        {"Button6", "Равная важность для всех критериев"},
        {"Button7", "Добавить"},
        {"Button8", "Удалить"},
        {"Button9", "Сохранить список критериев, список альтернатив и отчёт о всех выполненых операциях в текстовый файл"},
        {"Button10", "Выполнить первичный анализ"},
        {"Button11", "Выполнить расчёт методом Гурвица"},
        {"Button12", "Выполнить расчёт методом лингвистических векторных оценок"},
        {"RadioButton1", "все альтернативы"},
        {"RadioButton2", "альтернативы входящие в множество Парето"},
        {"RadioButton3", "альтернативы входящие в множество Парето и средние альтернативы"},
        {"RadioButton4", "<Предпочтение> = (<Предпочтение>-<Минимальное среди встречающихся>)/(<Максимальное среди "
                         "встречающихся>-<Минимальное среди встречающихся>)"},
        {"RadioButton5", "<Предпочтение> = <Предпочтение>/<Максимальное среди встречающихся>\")"},
        {"RadioButton6", "<Предпочтение> = <Предпочтение>/100"},
        {"CheckBox1", "Учитывать данные о важности критериев"},
    };
    for (const auto& [name, caption] : captions) {
        auto* button = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(), u(caption)) << name;
    }
    const std::pair<const char*, const char*> labels[] = {
        {"Label1", "Имя:"},
        {"Label2", "Функция распределения степени предпочтения:"},
        {"Label3", "Выбор степени предпочтения для каждого значения критерия:"},
        {"Label4", "Выбор степени важности для каждого критерия:"},
        {"Label5", "Имя:"},
        {"Label6", "При дальнейших расчётах рассматривать:"},
        {"Label7", "Критерий Гурвица (от 0 до 1):"},
        {"Label8", "При дальнейших расчётах использовать преобразование вида:"},
    };
    for (const auto& [name, caption] : labels) {
        auto* label = form->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), u(caption)) << name;
    }
    // Group boxes give their caption through title() instead of text(), hence a table of their
    // own. The spaces at both ends belong to the captions and are compared as well.
    const std::pair<const char*, const char*> groups[] = {
        {"GroupBox1", " Редактирование списка критериев "},
        {"GroupBox2", " Предпочтения по критерию "},
        {"GroupBox3", " Важность критерия "},
        {"GroupBox4", " Редактирование списка альтернатив "},
        {"GroupBox5", " Выбор значения критрия "},
        {"GroupBox6", " Первичный анализ "},
        {"GroupBox7", " Метод Гурвица "},
        {"GroupBox8", " Метод лингвистических векторных оценок "},
        {"GroupBox9", " Метод перевода шкал критериев в общую шкалу "},
    };
    for (const auto& [name, caption] : groups) {
        auto* group = form->findChild<QGroupBox*>(QString::fromLatin1(name));
        ASSERT_NE(group, nullptr) << name;
        EXPECT_EQ(group->title(), u(caption)) << name;
    }
}

TEST_F(StartUp, ControlsStartInTheirInitialState) {
    EXPECT_TRUE(form->project.criteria.empty());
    EXPECT_TRUE(form->project.alternatives.empty());
    EXPECT_EQ(form->Edit2->Text(), "0");
    EXPECT_EQ(form->Edit3->Text(), "0");
    EXPECT_EQ(form->Edit6->Text(), "");
    // Three characters are just enough for 100, the upper end of the track bars checked below.
    EXPECT_EQ(form->Edit2->MaxLength(), 3);
    EXPECT_EQ(form->Edit3->MaxLength(), 3);
    EXPECT_EQ(form->Edit1->MaxLength(), 45);
    EXPECT_EQ(form->Edit5->MaxLength(), 45);
    EXPECT_EQ(form->Edit4->MaxLength(), 0);
    EXPECT_TRUE(form->Edit5->isReadOnly());
    EXPECT_FALSE(form->UpDown1->isEnabled());
    EXPECT_EQ(form->ComboBox1->count(), 0);
    EXPECT_TRUE(form->ComboBox1->isEditable());
    // Both bars have to cover 0 to 100 with a tick at every unit, so a position can be shown as a
    // whole number without scaling.
    for (qv::TrackBar* bar : {form->TrackBar1, form->TrackBar2}) {
        EXPECT_EQ(bar->Position(), 0);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->tickPosition(), QSlider::TicksBelow);
        EXPECT_EQ(bar->tickInterval(), 1);
    }
    // The marks start empty yet keep a fixed size of 81 by 17, so the size can't come from the
    // text they hold.
    for (qv::StaticText* mark : {form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4}) {
        EXPECT_EQ(mark->Text(), "");
        EXPECT_EQ(mark->size(), QSize(81, 17));
    }
    // RadioButton1 to RadioButton3 and RadioButton4 to RadioButton6 are two separate choices. Each
    // has its first button checked, which would be impossible if all six excluded one another.
    EXPECT_TRUE(form->RadioButton1->isChecked());
    EXPECT_FALSE(form->RadioButton2->isChecked());
    EXPECT_FALSE(form->RadioButton3->isChecked());
    EXPECT_TRUE(form->RadioButton4->isChecked());
    EXPECT_FALSE(form->RadioButton5->isChecked());
    EXPECT_FALSE(form->RadioButton6->isChecked());
    EXPECT_FALSE(form->CheckBox1->isChecked());
    for (qv::Button* b : {form->Button10, form->Button11, form->Button12}) EXPECT_TRUE(b->isEnabled());
    for (qv::StatusBar* bar : {form->StatusBar1, form->StatusBar2}) {
        EXPECT_EQ(bar->PanelText(1), "") << "unsaved-data mark";
        // At the starting size the context line is about 600 wide and the
        // line spans the page (it grows with the window).
        form->PageControl1->SetActivePage(bar->parentWidget());
        // The page has just been brought to the front, and its layout may still wait in the event
        // queue; widths read before that could be stale.
        QCoreApplication::processEvents();
        // The first panel takes up the spare width and so gets only a lower bound, while the
        // second has to be exactly 235.
        EXPECT_GE(bar->panel(0)->width(), 600);
        EXPECT_EQ(bar->panel(1)->width(), 235);
    }
}

TEST_F(StartUp, TreesShowTheListsReadOnlyInTheFixedPitchFont) {
    for (qv::TreeView* tree : {form->TreeView1, form->TreeView2}) {
        // Nothing is edited in place but a name, and only on F2.
        EXPECT_EQ(tree->editTriggers(), QAbstractItemView::EditKeyPressed);
        // The indentation is counted per level, so a child starts 16 pixels further right than its
        // parent.
        EXPECT_EQ(tree->indentation(), 16);
        // pixelSize() returns -1 for a font whose size was set in points, so this also requires a
        // size set in pixels.
        EXPECT_EQ(tree->font().pixelSize(), 11);
        // QFont holds only what was requested; QFontInfo reports the font the system really
        // matched, which is the one that must be fixed-pitch.
        EXPECT_TRUE(QFontInfo(tree->font()).fixedPitch());
    }
    // Addresses are compared, not contents: each view has to show the project's own list. With an
    // equal copy, changes to the project would not reach the screen.
    EXPECT_EQ(&form->TreeView1->tree(), &form->project.criteria);
    EXPECT_EQ(&form->TreeView2->tree(), &form->project.alternatives);
    EXPECT_GE(form->TreeView1->width(), 465);  // and more as the window grows
    EXPECT_GE(form->TreeView1->height(), 457);
}

TEST_F(StartUp, OtherWindowsAreCreatedHidden) {
    // One row per secondary window, held as a plain QWidget so that different form classes fit in
    // the same table.
    struct Expected {
        QWidget* window;
        const char* name;
        const char* caption;
    };
    const Expected windows[] = {
        {application().Form3(), "Form3", "Первичный анализ"},
        {application().Form4(), "Form4", "Расчёт методом Гурвица"},
        {application().CalcBox(), "CalcBox", "Расчёт - подождите"},
        {application().Form6(), "Form6", "Метод лингвистических векторных оценок"},
    };
    for (const auto& w : windows) {
        // The windows have to exist already at start-up, even though none is shown; a null one
        // ends the test here.
        ASSERT_NE(w.window, nullptr) << w.name;
        EXPECT_EQ(w.window->objectName(), w.name);
        EXPECT_EQ(w.window->windowTitle(), u(w.caption)) << w.name;
        EXPECT_FALSE(w.window->isVisible()) << w.name;
    }
    // The main form keeps its own pointers to these windows. They must be the application's
    // objects, or the form would work with a window other than the one checked above.
    EXPECT_EQ(form->Form3, application().Form3());
    EXPECT_EQ(form->Form4, application().Form4());
    EXPECT_EQ(form->CalcBox, application().CalcBox());
    EXPECT_EQ(form->Form6, application().Form6());
}

}  // namespace
}  // namespace qvtest
