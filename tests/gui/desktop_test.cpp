// The program among the others on a desktop: list files from the command
// line and from a drop, a caption naming the open files, shortcuts, Enter in
// the fields and on buttons, the arrow keys in the value field, and a file
// that is no list.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include <cstdlib>

#include "editors_fixture.h"

namespace qvtest {
namespace {

// The tests here call act straight from their bodies, so the fixture's act is named again among
// the public members, next to two shorthands that send files or key presses to the form through
// it.
class Desktop : public EditorsTest {
public:
    using EditorsTest::act;

    // Runs the command line's files through the window, answering boxes.
    std::vector<SeenModal> openFiles(const QStringList& names, int boxes) {
        // Names are relative to the test's own folder and are turned into full paths without
        // looking at the disk. A name that was never written still reaches OpenFiles, which is how
        // the missing-file rows get their error box.
        QStringList paths;
        for (const QString& n : names) paths << path(n);
        return act([&] { form->OpenFiles(paths); }, boxes);
    }

    // The key is sent to the widget it is given, wherever the focus is. A test that depends on
    // real focus has to move it first, as those calling tabTo do. What act returns is dropped
    // here, so a caller that wants to look at a box calls act itself.
    void keys(QWidget* target, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        act([&] { QTest::keyClick(target, k, mods); });
    }
};

// One row of the table: the files in the order they are given, and what both lists and the boxes
// must hold afterwards. The order is part of the case, because of several files of one kind the
// first that opens takes the list.
struct CommandLine {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::vector<const char*> files;
    // Has to agree with messages: 2 boxes mean two texts there, joined by " | ", and 0 boxes mean
    // an empty string.
    int boxes;
    const char* criteria;      // the criteria list afterwards (outline)
    const char* alternatives;  // the alternatives list afterwards
    const char* messages;      // the boxes' texts, one after another
};

// Joins the texts so that one comparison checks their number, order and wording. The separator
// goes in front of a text once something is already in the result: "A" and "B" give "A | B", a
// single box gives its text alone, and no box gives "".
std::string allTexts(const std::vector<SeenModal>& seen) {
    std::string out;
    for (const SeenModal& box : seen) out += (out.empty() ? "" : " | ") + box.textUtf8();
    return out;
}

class CommandLineFiles : public Desktop, public ::testing::WithParamInterface<CommandLine> {};

// Each row starts from the same four files. The gone.* names in the table are deliberately not
// among them, so adding such a file here would turn the failing rows into successful ones.
TEST_P(CommandLineFiles, OpenEachKindAsItsList) {
    // Lines end in CR LF on disk, while the outlines expected below end in a bare line feed: the
    // line ending separates entries and must not become part of an entry's text.
    writeBytes(path("flat.dmf"), cp("Цена\r\n"));
    writeBytes(path("more.dmf"), cp("Вес\r\n"));
    writeBytes(path("flat.dma"), cp("Дом\r\n"));
    writeBytes(path("notes.txt"), "x\r\n");
    QStringList names;
    for (const char* f : GetParam().files) names << QString::fromUtf8(f);
    const auto seen = openFiles(names, GetParam().boxes);
    EXPECT_EQ(outline(criteria()), GetParam().criteria);
    EXPECT_EQ(outline(alternatives()), GetParam().alternatives);
    EXPECT_EQ(allTexts(seen), GetParam().messages);
    // Loading a list is no change to it, and neither is a refused or missing file, so the criteria
    // must not be marked unsaved in any row.
    EXPECT_FALSE(unsaved("StatusBar1"));
}

// In the last row gone.dmf fails with the first box and leaves the criteria free, more.dmf opens
// and gives "Вес", and flat.dmf then brings the second box, which names more.dmf as the file in
// use and not gone.dmf. The row "Both" gives the alternatives first to show that the extension,
// not the position, picks the list.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineFiles,
    ::testing::Values(
        CommandLine{"Criteria", {"flat.dmf"}, 0, "Цена\n", "", ""},
        CommandLine{"Alternatives", {"flat.dma"}, 0, "", "Дом\n", ""},
        CommandLine{"Both", {"flat.dma", "flat.dmf"}, 0, "Цена\n", "Дом\n", ""},
        CommandLine{"TwoOfOneKind", {"flat.dmf", "more.dmf"}, 1, "Цена\n", "",
                    "Файл «more.dmf» не будет открыт: список критериев открывается из файла «flat.dmf»."},
        CommandLine{"UnknownExtension", {"notes.txt", "flat.dma"}, 1, "", "Дом\n",
                    "Файл «notes.txt» не является файлом списка критериев (*.dmf) или списка альтернатив (*.dma) и не "
                    "будет открыт."},
        CommandLine{"MissingFile", {"gone.dma"}, 1, "", "",
                    "Ошибка.\nСписок альтернатив не может быть открыт из файла «gone.dma»."},
        // A file that was not opened leaves its list to the next file of its kind.
        CommandLine{"MissingThenValid", {"flat.dmf", "gone.dma", "flat.dma"}, 1, "Цена\n", "Дом\n",
                    "Ошибка.\nСписок альтернатив не может быть открыт из файла «gone.dma»."},
        CommandLine{"MissingValidAndOneTooMany", {"gone.dmf", "more.dmf", "flat.dmf"}, 2, "Вес\n", "",
                    "Ошибка.\nСписок критериев не может быть открыт из файла «gone.dmf». | Файл «flat.dmf» не "
                    "будет открыт: список критериев открывается из файла «more.dmf»."}),
    [](const auto& info) { return std::string(info.param.name); });

// Goes through the answers in turn: Cancel keeps the old list, No drops it and loads the file. The
// last step shows that the loaded file counts as the list's own file when it is saved.
TEST_F(Desktop, FilesFromOutsideAskAboutUnsavedChangesAndCountAsConfirmed) {
    writeBytes(path("flat.dmf"), cp("Цена\r\n"));
    addCriterion("Старый");
    // Sets the mark directly, so that the question about unsaved data is sure to come whatever
    // adding a node through the fixture does to the mark.
    form->MarkUnsaved(form->StatusBar1);
    ModalScript cancel;
    // Answers are queued before run, since the call inside run stays in the modal box until
    // something answers it.
    cancel.then(pressButton(QMessageBox::Cancel));
    cancel.run([&] { form->OpenFiles({path("flat.dmf")}); });
    EXPECT_TRUE(cancel.complete());
    EXPECT_EQ(outline(criteria()), "Старый\n");

    ModalScript no;
    no.then(pressButton(QMessageBox::No));
    no.run([&] { form->OpenFiles({path("flat.dmf")}); });
    EXPECT_EQ(outline(criteria()), "Цена\n");
    // The save dialog proposes the file, and saving there asks nothing.
    ModalScript save;
    // The typed file already exists, which would normally call for an overwrite question. Only one
    // answer is queued, and the single entry in seen() below shows that the save dialog was the
    // only window.
    save.then(typeFileName(path("flat.dmf")));
    save.run([&] { form->N5->trigger(); });
    EXPECT_TRUE(save.complete());
    ASSERT_EQ(save.seen().size(), 1u);
    EXPECT_EQ(save.seen()[0].fileName, "flat.dmf");
}

// Sends the two events of a real drop by hand: the drag entering, which the form must accept, and
// then the drop itself, with one file for each list.
TEST_F(Desktop, DroppedFilesAreOpened) {
    writeBytes(path("flat.dmf"), cp("Цена\r\n"));
    writeBytes(path("flat.dma"), cp("Дом\r\n"));
    // The events only point to this data and do not own it, so it has to outlive both of them and
    // is deleted after act has returned.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path("flat.dmf")), QUrl::fromLocalFile(path("flat.dma"))});
    act([&] {
        const QPoint at = form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &drop);
        // Lets the event loop run briefly, so that work the drop may have put off is finished
        // before the lists are compared.
        QTest::qWait(20);
    });
    delete data;
    EXPECT_EQ(outline(criteria()), "Цена\n");
    EXPECT_EQ(outline(alternatives()), "Дом\n");
}

// Follows the caption through a session: the bare title while there is neither a file nor a
// change, then the criteria's file followed by the alternatives' file, each with a star while
// unsaved. A changed list that has no file yet appears under a Noname name.
TEST_F(Desktop, TheCaptionNamesTheOpenFilesAndTheUnsavedOnes) {
    const QString title = QString::fromUtf8("Расчёт проектов принятия решений");
    EXPECT_EQ(form->windowTitle(), title);
    // The criterion is entered through the field and its button, as a user would do it, because
    // the unsaved mark has to come from the command itself here.
    typeOver("Edit1", QString::fromUtf8("Цена"));
    press("Button1");
    EXPECT_EQ(form->windowTitle(), title + QString::fromUtf8(" — Noname.dmf*"));
    writeBytes(path("flat.dma"), cp("Дом\r\n"));
    // Opening alternatives must neither ask about the unsaved criteria nor take away their star:
    // the two lists keep separate marks.
    act([&] { form->OpenFiles({path("flat.dma")}); });
    EXPECT_EQ(form->windowTitle(), title + QString::fromUtf8(" — Noname.dmf*, flat.dma"));
    ModalScript save;
    save.then(typeFileName(path("flat.dmf")));
    save.run([&] { form->N5->trigger(); });
    EXPECT_EQ(form->windowTitle(), title + QString::fromUtf8(" — flat.dmf, flat.dma"));
    // The field and button for alternatives are on the second page, which has to be in front
    // before they are used.
    showPage("TabSheet2");
    typeOver("Edit4", QString::fromUtf8("Дача"));
    press("Button7");
    EXPECT_EQ(form->windowTitle(), title + QString::fromUtf8(" — flat.dmf, flat.dma*"));
}

// ---- keyboard ---------------------------------------------------------------------------------

struct Shortcut {
    const char* name;
    // A key with its modifiers combined into one number, the form from which QKeySequence is built
    // in the test.
    int key;
    const char* opens;  // the object name of the window that opens
};

class Shortcuts : public Desktop, public ::testing::WithParamInterface<Shortcut> {};

// Presses the shortcut with the focus in the criteria tree and identifies the command by the
// object name of the first window that opens.
TEST_P(Shortcuts, OpenTheirCommandsWindow) {
    form->TreeView1->setFocus();
    ModalScript script;
    // Whatever opens is dismissed without choosing a file, so nothing is loaded or written. A
    // window that is no QDialog is closed instead, otherwise run would stay in it.
    script.then([](QWidget* modal) {
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        else modal->close();
    });
    script.run([&] {
        const QKeySequence seq(GetParam().key);
        QTest::keySequence(form, seq);
    });
    // Stops the test when no window opened, because the next line reads the first entry.
    ASSERT_FALSE(script.seen().empty());
    EXPECT_EQ(script.seen()[0].objectName.toStdString(), GetParam().opens);
}

// The two open commands each have a dialog of their own, while the two save commands share
// SaveDialog1.
INSTANTIATE_TEST_SUITE_P(Keys, Shortcuts,
                         ::testing::Values(Shortcut{"CtrlO", Qt::CTRL | Qt::Key_O, "OpenDialog1"},
                                           Shortcut{"CtrlShiftO", Qt::CTRL | Qt::SHIFT | Qt::Key_O, "OpenDialog2"},
                                           Shortcut{"CtrlS", Qt::CTRL | Qt::Key_S, "SaveDialog1"},
                                           Shortcut{"CtrlShiftS", Qt::CTRL | Qt::SHIFT | Qt::Key_S, "SaveDialog1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Desktop, CtrlQExitsAndEveryMenuHasAnAccelerator) {
    for (QMenu* menu : {form->N1, form->N13, form->N9}) {
        EXPECT_TRUE(menu->title().contains(QLatin1Char('&'))) << menu->objectName().toStdString();
        // Covers the entries directly in these menus. A submenu counts through its own entry, but
        // what it contains is not visited. Separators are left out, having no text to carry an
        // accelerator.
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator()) {
                EXPECT_TRUE(a->text().contains(QLatin1Char('&'))) << a->objectName().toStdString();
            }
        }
    }
    EXPECT_FALSE(form->N2->shortcut().isEmpty());
    act([&] { QTest::keySequence(form, QKeySequence(Qt::CTRL | Qt::Key_Q)); });
    // Nothing was changed in this test, so leaving the program needs no answer and the window is
    // simply gone.
    EXPECT_FALSE(form->isVisible());
}

// Plain Enter in the criteria field adds a root, while Shift+Enter adds a child to the selected
// node. The keypad's Enter is used on the button and the main Return key in the fields, so both
// keys are covered.
TEST_F(Desktop, EnterInTheNameFieldsAddsAndOnAButtonPressesIt) {
    typeOver("Edit1", QString::fromUtf8("Цена"));
    keys(form->Edit1, Qt::Key_Return);
    ASSERT_EQ(criteria().rootCount(), 1u);
    // The new criterion must be selected before the next name is entered, since "Низкая" is to
    // become its child, shown in the outline by the leading tab.
    clickNode("TreeView1", criteria().root(0));
    typeOver("Edit1", QString::fromUtf8("Низкая"));
    keys(form->Edit1, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(outline(criteria()), "Цена\n\tНизкая\n");

    // The button gets the focus by tabbing, as it would from the keyboard, before Enter is sent to
    // it.
    tabTo("Button6");
    keys(form->Button6, Qt::Key_Enter);
    // The name is stored padded to a fixed width in front of the importance, so the expected text
    // is built with padded and not with the bare name.
    EXPECT_EQ(text(criteria().root(0)), padded("Цена") + ";Важн.:100");

    showPage("TabSheet2");
    typeOver("Edit4", QString::fromUtf8("Дом"));
    keys(form->Edit4, Qt::Key_Return);
    EXPECT_EQ(alternatives().rootCount(), 1u);
}

// Nothing is typed into the coefficient field beforehand. The complaint about the value is
// therefore the proof that Enter started the method.
TEST_F(Desktop, EnterInTheCoefficientFieldRunsTheHurwiczMethod) {
    showPage("TabSheet3");
    tabTo("Edit6");
    const auto seen = act([&] { QTest::keyClick(form->Edit6, Qt::Key_Return); }, 1);
    EXPECT_EQ(firstText(seen), "Значение критерия Гурвица не является допустимым.");
}

// The values in order are Центр, Окраина, Пригород. For Дом, Down from empty gives Центр, Down
// again Окраина, and Up returns to Центр. Дача starts at Окраина, so one step down must give
// Пригород. Had the step been counted from the field's old Центр, the result would be Окраина.
TEST_F(Desktop, ArrowKeysStepTheValueAndAnArrowWithoutTheFocusLoadsItFirst) {
    // The criterion and its values have to exist before the alternatives: the test uses child(0)
    // of each alternative without adding it, so that node comes from the criteria present when the
    // alternative is added.
    qv::Node* district = addCriterion("Район", "30");
    addValue(district, "Центр", "100");
    addValue(district, "Окраина", "40");
    addValue(district, "Пригород", "10");
    qv::Node* home = addAlternative("Дом");
    qv::Node* cottage = addAlternative("Дача");
    // Puts the value straight into the node's text, past the edit field, so the field does not
    // know it. The value is padded to 45 characters, as stored values are, which is why the checks
    // below trim what they read back.
    alternatives().setText(cottage->child(0), qv::withValue(cottage->child(0)->text(), qv::padRight(cp("Окраина"), 45)));
    showPage("TabSheet2");

    clickNode("TreeView2", home->child(0));
    tabTo("Edit5");
    keys(form->Edit5, Qt::Key_Down);  // from empty: the first value
    EXPECT_EQ(qv::trim(qv::valueNodeValue(home->child(0)->text())), cp("Центр"));
    keys(form->Edit5, Qt::Key_Down);
    EXPECT_EQ(qv::trim(qv::valueNodeValue(home->child(0)->text())), cp("Окраина"));
    keys(form->Edit5, Qt::Key_Up);
    EXPECT_EQ(qv::trim(qv::valueNodeValue(home->child(0)->text())), cp("Центр"));

    // The field still holds Дом's value; an arrow for Дача, pressed from the
    // tree, steps from Дача's own value.
    clickNode("TreeView2", cottage->child(0));
    // The arrows must be usable as soon as the node is selected, without a visit to the field
    // first.
    EXPECT_TRUE(form->UpDown1->isEnabled());
    arrow(false);
    EXPECT_EQ(qv::trim(qv::valueNodeValue(cottage->child(0)->text())), cp("Пригород"));
    // A step that went to the node last edited instead of the selected one would show up here.
    EXPECT_EQ(qv::trim(qv::valueNodeValue(home->child(0)->text())), cp("Центр")) << "untouched";
}

// The same file is opened twice through the menu: Enter on the question must leave the list as it
// was, and an explicit Yes must load the file.
TEST_F(Desktop, AFileThatIsNoListIsOpenedOnlyWhenTheUserSaysSo) {
    // The length is given because the data contains zero bytes: built from the literal alone, the
    // string would end at the first of them. The count is 8 bytes of signature, 4 bytes up to the
    // second CR and 4 letters, 16 in all.
    writeBytes(path("picture.dmf"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    addCriterion("Цена");
    const std::string before = outline(criteria());
    // Enter answers "Нет": a picture is never opened by a reflex.
    bool noIsDefault = false;
    ModalScript no;
    // The default button is read before Enter is pressed, while the box is still open. The null
    // check on box makes an unexpected kind of window fail the expectation instead of crashing the
    // test.
    no.then(typeFileName(path("picture.dmf"))).then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        noIsDefault = box && box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    no.run([&] { form->N2->trigger(); });
    EXPECT_TRUE(noIsDefault);
    EXPECT_TRUE(no.complete());
    ASSERT_EQ(no.seen().size(), 2u);
    EXPECT_EQ(no.seen()[1].textUtf8(), "Файл «picture.dmf» не похож на список критериев. Открыть его всё равно?");
    EXPECT_EQ(outline(criteria()), before);

    ModalScript yes;
    yes.then(typeFileName(path("picture.dmf"))).then(pressButton(QMessageBox::Yes));
    yes.run([&] { form->N2->trigger(); });
    EXPECT_TRUE(yes.complete());
    // An empty list has no first node to read, so the test stops here if nothing was loaded.
    ASSERT_FALSE(criteria().empty());
    // The first entry is what stands before the file's first CR LF: the byte 0x89 and the letters
    // PNG.
    EXPECT_EQ(criteria().first()->text(), "\x89PNG") << "its bytes, as the reading rules take them";
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// The window fits the screens people use, at the scale in use (the logical
// size is the screen's divided by the scale), and the lists take the room
// it gains when it grows.
struct Screen {
    const char* name;
    // The screen's size in physical pixels; the tests divide it by scale.
    int width, height;
    double scale;
};

class SmallScreens : public Desktop, public ::testing::WithParamInterface<Screen> {};

// With 1280 x 800 at scale 1.5 the logical screen is 853 x 533 after truncation, which leaves 837
// x 469 once 16 and 64 are taken off. The window must be able to get that small, and each page
// must then scroll rather than squeeze its controls.
TEST_P(SmallScreens, TheWindowCanShrinkToFitAndScrolls) {
    const Screen& s = GetParam();
    // Leave room for a panel and the window's frame.
    const QSize available(static_cast<int>(s.width / s.scale) - 16, static_cast<int>(s.height / s.scale) - 64);
    // Takes the larger of the layout's least size and the one set explicitly, separately for width
    // and height, so that both have to fit the screen.
    const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
    EXPECT_LE(least.width(), available.width());
    EXPECT_LE(least.height(), available.height());
    form->resize(available);
    QCoreApplication::processEvents();
    EXPECT_LE(form->width(), available.width());
    EXPECT_LE(form->height(), available.height());
    for (const char* page : {"TabSheet1", "TabSheet2", "TabSheet3"}) {
        showPage(page);
        auto* scroll = form->findChild<QScrollArea*>(QString::fromLatin1(page) + "Scroll");
        ASSERT_NE(scroll, nullptr) << page;
        // The page has only just come to the front, so its layout has to settle before its sizes
        // mean anything.
        QCoreApplication::processEvents();
        // Every control can be reached: what does not fit scrolls.
        EXPECT_GE(scroll->widget()->width(), scroll->widget()->minimumSizeHint().width()) << page;
        EXPECT_GE(scroll->widget()->height(), scroll->widget()->minimumSizeHint().height()) << page;
    }
}

// The logical screens come to 1024 x 768, 853 x 533 and 640 x 512, the last being the tightest.
INSTANTIATE_TEST_SUITE_P(Screens, SmallScreens,
                         ::testing::Values(Screen{"XGAAtScale1", 1024, 768, 1.0},
                                           Screen{"WXGAAtScale1_5", 1280, 800, 1.5},
                                           Screen{"SXGAAtScale2", 1280, 1024, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Of the 300 pixels added, at least 250 must reach the tree and the first status panel, which
// leaves up to 50 for spacing and neighbours. The events are processed before the first
// measurement too, so that both are taken from a finished layout.
TEST_F(Desktop, TheTreesAndTheStatusLinesTakeTheWidthTheWindowGains) {
    QCoreApplication::processEvents();
    const int tree = form->TreeView1->width();
    const int context = form->StatusBar1->panel(0)->width();
    form->resize(form->width() + 300, form->height());
    QCoreApplication::processEvents();
    EXPECT_GE(form->TreeView1->width(), tree + 250);
    EXPECT_GE(form->StatusBar1->panel(0)->width(), context + 250);
    // The second panel keeps its fixed width, so the gain goes to the first one.
    EXPECT_EQ(form->StatusBar1->panel(1)->width(), 235);
    // right() is the last pixel inside the panel, at best width - 1, so the check lets the panel
    // end at most 2 pixels short of the bar's edge.
    EXPECT_GE(form->StatusBar1->panel(1)->geometry().right(), form->StatusBar1->width() - 3) << "spans the page";
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// A save that failed in a folder like /proc leaves the next dialog where
// the list's file last was, else in the home folder, never in that folder.
TEST_F(Desktop, DialogsStartWhereTheListsFileLastWas) {
    // Nothing has been opened or saved yet, so after the failed attempt there is no earlier folder
    // to return to and the home folder is expected.
    addCriterion("Цена");
    ModalScript failed;
    // No folder can be created under /proc, so the save fails whatever rights the test runs with.
    // The second answer closes the error box that follows.
    failed.then(typeFileName(QStringLiteral("/proc/no-such-folder/list.dmf"))).then(pressOk());
    failed.run([&] { form->N5->trigger(); });
    ASSERT_TRUE(failed.complete());
    ModalScript next;
    next.then(cancelDialog());
    next.run([&] { form->N5->trigger(); });
    ASSERT_EQ(next.seen().size(), 1u);
    // Folders are compared as QDir objects, so a different spelling of the same folder does not
    // matter.
    EXPECT_EQ(QDir(next.seen()[0].directory), QDir(QDir::homePath()));

    ModalScript saved;
    saved.then(typeFileName(path("list.dmf")));
    saved.run([&] { form->N5->trigger(); });
    ModalScript report;
    report.then(cancelDialog());
    report.run([&] { form->Button9Click(); });
    ASSERT_EQ(report.seen().size(), 1u);
    EXPECT_EQ(QDir(report.seen()[0].directory), QDir(dir.path())) << "the report starts by the criteria list";
}

}  // namespace
}  // namespace qvtest

namespace qvtest {
namespace {

// ---- between runs: the window's geometry, the recent files, the dialogs' proposals ------------

class BetweenRuns : public Desktop {
protected:
    // Ends this run and starts the next one with the settings it left.
    void restart(const QList<QRect>& screens = {}) {
        // The old application has to be gone before the next is built. Assigning the new one
        // directly would construct it while the old one still lives, and it could not start from
        // the settings left behind.
        app_.reset();
        app_ = std::make_unique<qv::Application>();
        // The window belongs to the application just replaced, so form must be fetched again.
        // Nodes and menu entries taken before a restart are no longer valid either.
        form = app_->Form1();
        // The place is set before the window is first shown. Without a list of screens this step
        // is skipped here and the window is shown as the application made it.
        if (!screens.isEmpty()) form->RestoreGeometry(screens);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // The geometry tests close the window this way before a restart, so that its place is left
    // behind for the next run.
    void closeWindow() {
        act([&] { form->close(); });
        ASSERT_FALSE(form->isVisible());
    }

    // Runs a menu command answering its dialog by cancelling; what it showed.
    SeenModal cancelled(QAction* command) {
        // The function returns a value, so it can only use EXPECT: GoogleTest's ASSERT macros need
        // a function returning void.
        bool complete = false;
        SeenModal seen = answerOne([&] { command->trigger(); }, cancelDialog(), &complete);
        EXPECT_TRUE(complete);
        return seen;
    }

    // Scripts a single answer, so the file must be one whose saving asks nothing further, such as
    // a new name.
    void saveAs(QAction* command, const QString& file) {
        ModalScript script;
        script.then(typeFileName(file));
        script.run([&] { command->trigger(); });
        ASSERT_TRUE(script.complete());
    }

    // Opens "Файл" -> "Последние файлы" with the mouse.
    void showRecentFiles() {
        QMenuBar* bar = form->MainMenu1;
        // actionGeometry is in the menu bar's own coordinates, which is what mouseClick expects
        // for the widget it is given.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->N1->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->N1->isVisible(); }));
        // To the submenu and into it with the arrow keys (a click may race
        // the submenu's own opening on hover).
        form->N1->setActiveAction(form->RecentFiles->menuAction());
        QTest::keyClick(form->N1, Qt::Key_Right);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->RecentFiles->isVisible(); }));
    }

    QStringList recentItems() {
        // The menu is really opened before its entries are read, so that they are seen in the
        // state the user gets, including files that vanished after the program started.
        showRecentFiles();
        QStringList items;
        for (QAction* a : form->RecentFiles->actions())
            items << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" [greyed]"));
        // The submenu is closed before its parent, so that no popup is left open to catch the
        // clicks that follow.
        form->RecentFiles->close();
        form->N1->close();
        return items;
    }

    // Chooses the n-th recent file with the mouse, answering what it asks.
    std::vector<SeenModal> chooseRecent(int n, ModalScript& script) {
        showRecentFiles();
        // n counts from 1, like the numbers in the menu. value() gives null for a position outside
        // the list, so a missing entry fails the expectation and returns without running the
        // script.
        QAction* item = form->RecentFiles->actions().value(n - 1);
        EXPECT_NE(item, nullptr);
        if (!item) return {};
        // The click is made inside run because choosing a file may open a question, which holds up
        // the click until it is answered.
        script.run([&] {
            QTest::mouseClick(form->RecentFiles, Qt::LeftButton, {}, form->RecentFiles->actionGeometry(item).center());
        });
        return script.seen();
    }

    static QString native(const QString& p) { return QDir::toNativeSeparators(p); }
};

// The logical size of a screen is its size divided by its scale.
struct StartScreen {
    const char* name;
    int width, height;
    double scale;
};

class StartingGeometry : public BetweenRuns, public ::testing::WithParamInterface<StartScreen> {};

// The window must lie inside the screen and be centred, and its size depends on whether the
// designed size fits. On 640 x 512 a width of at least 853 cannot fit, so that row takes the
// second branch and is measured against the room instead.
TEST_P(StartingGeometry, ShowsEveryPageWholeWhereItFitsNeverLargerThanTheScreenAndCentred) {
    const StartScreen& s = GetParam();
    const QRect screen(0, 0, static_cast<int>(s.width / s.scale), static_cast<int>(s.height / s.scale));
    restart({screen});
    const QRect frame = form->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
    // The difference between the frame and the window is the border and title bar; taking it off
    // the screen leaves the room for the window itself.
    const QSize room = screen.size() - (frame.size() - form->size());
    // At least 853 x 530, and larger in either direction if the pages need more to be shown whole.
    const QSize designed = QSize(853, 530).expandedTo(form->SizeForWholePages());
    // True only when the designed size exceeds the room in neither direction. A room of 1000 x 700
    // stays as it is when expanded to 853 x 530, so that fits; 640 x 480 would grow, so it does
    // not.
    if (room.expandedTo(designed) == room) {
        EXPECT_EQ(form->size(), designed);
    } else {
        // Where it does not fit, it takes the screen's room (less what a
        // title bar may need before the window is first framed).
        EXPECT_GE(form->width(), std::min(designed.width(), room.width() - 16));
        EXPECT_GE(form->height(), std::min(designed.height(), room.height() - 40));
    }
    // Centred (the frame of a window not yet shown is only estimated).
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 8);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 16);
}

// Every control of every page at the starting size: inside the page's
// visible area with no scroll bar where the screen has room for the whole
// page, and never squeezed below its own least size (no text cut) where the
// page has to scroll.
TEST_P(StartingGeometry, EveryControlOfEveryPageIsWholeAndInsideTheVisibleArea) {
    const StartScreen& s = GetParam();
    const QRect screen(0, 0, static_cast<int>(s.width / s.scale), static_cast<int>(s.height / s.scale));
    restart({screen});
    // Whether the screen has room for every page whole.
    const QSize room = screen.size() - (form->frameGeometry().size() - form->size());
    const QSize need = QSize(853, 530).expandedTo(form->SizeForWholePages());
    // Decides how strict the checks below are: with room for everything there may be no scroll bar
    // and no control outside the viewport, otherwise only the least widths and the status line are
    // checked.
    const bool whole = room.expandedTo(need) == room;
    if (s.scale == 1.0) EXPECT_TRUE(whole) << "a 1024 x 768 screen shows every page whole";
    for (const char* name : {"TabSheet1", "TabSheet2", "TabSheet3"}) {
        auto* sheet = form->findChild<QWidget*>(QString::fromLatin1(name));
        form->PageControl1->SetActivePage(sheet);
        QCoreApplication::processEvents();
        auto* scroll = sheet->findChild<QScrollArea*>(QString::fromLatin1(name) + QStringLiteral("Scroll"));
        ASSERT_NE(scroll, nullptr) << name;
        if (whole) {
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << name;
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << name;
        }
        const QRect visible = scroll->viewport()->rect();
        // Looks at the named controls that the page shows. Scroll bars, the inner parts of
        // scrolling widgets and unnamed helpers are skipped, since they may rightly lie outside
        // the visible area.
        for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(form) || w->parentWidget()->inherits("QAbstractScrollArea") ||
                qobject_cast<QScrollBar*>(w) || w->objectName().isEmpty())
                continue;
            // Moves the control's rectangle into the viewport's coordinates, so that it can be
            // compared with the visible area whatever it is nested in.
            const QRect inViewport(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
            if (whole) EXPECT_TRUE(visible.contains(inViewport)) << name << " " << w->objectName().toStdString();
            // Only buttons and labels with a text are measured, as only there would too small a
            // width cut words.
            const auto* button = qobject_cast<QAbstractButton*>(w);
            const auto* label = qobject_cast<QLabel*>(w);
            if ((button && !button->text().isEmpty()) || (label && !label->text().isEmpty()))
                EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name << " " << w->objectName().toStdString();
        }
        // The status line spans the page and ends at its foot.
        for (const char* barName : {"StatusBar1", "StatusBar2"})
            if (auto* bar = sheet->findChild<qv::StatusBar*>(QString::fromLatin1(barName))) {
                // Both rectangles are in the page's coordinates, so equal bottoms mean the bar
                // ends exactly at the page's foot. A page without that bar is passed over.
                const QRect r(bar->mapTo(sheet, QPoint(0, 0)), bar->size());
                EXPECT_EQ(r.bottom(), sheet->rect().bottom()) << name;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StartingGeometry,
                         ::testing::Values(StartScreen{"XGAAtScale1", 1024, 768, 1.0},
                                           StartScreen{"WXGAAtScale1_5", 1280, 800, 1.5},
                                           StartScreen{"SXGAAtScale2", 1280, 1024, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The saved rectangle spans x from 1200 to 1899 and so lies wholly on the right screen, which
// begins at 1024. It must return while that screen exists, and give way to the designed size when
// only the left one is left.
TEST_F(BetweenRuns, TheWindowComesBackWhereItWasLeftWhileAScreenStillShowsIt) {
    const QRect left(0, 0, 1024, 768), right(1024, 0, 1280, 1024);
    restart({left, right});
    const QRect onTheRight(1200, 150, 700, 450);
    form->setGeometry(onTheRight);
    QCoreApplication::processEvents();
    closeWindow();

    restart({left, right});
    EXPECT_EQ(form->geometry(), onTheRight);
    EXPECT_FALSE(form->isMaximized());

    // The right screen is gone: the place is not used, the designed one is.
    restart({left});
    EXPECT_EQ(form->size(), QSize(853, 530).expandedTo(form->SizeForWholePages()));
    EXPECT_TRUE(left.contains(form->frameGeometry()));
    // Closing here leaves the fallback place as the newest one, so the old rectangle must not
    // return even though the right screen is back.
    closeWindow();
    restart({left, right});
    EXPECT_NE(form->geometry(), onTheRight) << "forgotten once another place was left";
}

// The normal size is set and processed before the window is maximised, so that there is a size to
// go back to. After the restart both facts must have survived: the maximised state and the
// rectangle beneath it.
TEST_F(BetweenRuns, AMaximisedWindowStartsMaximisedAndKeepsItsSizeForLater) {
    const QRect screen(0, 0, 1280, 1024);
    restart({screen});
    const QRect normal(100, 120, 800, 500);
    form->setGeometry(normal);
    QCoreApplication::processEvents();
    form->showMaximized();
    // The window system maximises in its own time, so the test waits for the state instead of
    // assuming it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMaximized(); }));
    closeWindow();
    restart({screen});
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->normalGeometry(), normal);
}

TEST_F(BetweenRuns, TheWindowStartsOnThisScreen) {
    restart();
    // Called without arguments, unlike in restart, so this run is placed on the real screens and
    // not on invented ones.
    form->RestoreGeometry();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->screen()->availableGeometry().contains(form->frameGeometry()));
}

// ---- two lists of one name -------------------------------------------------------------------

TEST_F(BetweenRuns, TwoFilesOfOneNameAreToldApartByTheirFolders) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
    writeBytes(path("a/list.dmf"), cp("Цена\r\n"));
    writeBytes(path("b/list.dmf"), cp("Дом\r\n"));
    act([&] { form->OpenFiles({path("a/list.dmf")}); });
    const QString title = QString::fromUtf8("Расчёт проектов принятия решений — ");
    EXPECT_EQ(form->windowTitle(), title + "list.dmf");
    EXPECT_EQ(form->StatusBar1->panel(1)->toolTip(), native(path("a/list.dmf")));
    // A list that has no file yet has no path to show.
    EXPECT_EQ(form->StatusBar2->panel(1)->toolTip(), "");
    // The alternatives command opens any file the user chooses.
    ModalScript open;
    open.then(typeFileName(path("b/list.dmf")));
    // Uses the alternatives' own command on a .dmf file. The extension decides the list only for
    // files from outside, so this is how both lists come to have the same file name.
    open.run([&] { form->N3->trigger(); });
    ASSERT_TRUE(open.complete());
    EXPECT_EQ(form->windowTitle(), title + "list.dmf (" + native(path("a")) + "), list.dmf (" + native(path("b")) + ")");
    EXPECT_EQ(form->StatusBar2->panel(1)->toolTip(), native(path("b/list.dmf")));
    typeOver("Edit4", QString::fromUtf8("Дача"));
    press("Button7");
    // The star belongs to the file name and stands before the folder in brackets.
    EXPECT_EQ(form->windowTitle(),
              title + "list.dmf (" + native(path("a")) + "), list.dmf* (" + native(path("b")) + ")");
}

// ---- what the save dialogs propose ------------------------------------------------------------

TEST_F(BetweenRuns, SaveDialogsProposeTheListsOwnFileElseTheFolderOfTheOtherListOrTheLastOne) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
    writeBytes(path("a/criteria.dmf"), cp("Цена\r\n"));
    act([&] { form->OpenFiles({path("a/criteria.dmf")}); });

    // The alternatives were never saved: their first name, by the criteria.
    SeenModal alternatives = cancelled(form->N6);
    EXPECT_EQ(alternatives.fileName, "Noname.dma");
    EXPECT_EQ(QDir(alternatives.directory), QDir(path("a")));

    SeenModal own = cancelled(form->N5);
    EXPECT_EQ(own.fileName, "criteria.dmf");
    EXPECT_EQ(QDir(own.directory), QDir(path("a")));

    // After "save as" the list's file is the new one.
    saveAs(form->N5, path("b/scratch.dmf"));
    own = cancelled(form->N5);
    EXPECT_EQ(own.fileName, "scratch.dmf");
    EXPECT_EQ(QDir(own.directory), QDir(path("b")));

    // A failed save changes nothing.
    ModalScript failed;
    failed.then(typeFileName(QStringLiteral("/proc/no-such-folder/list.dmf"))).then(pressOk());
    failed.run([&] { form->N5->trigger(); });
    ASSERT_TRUE(failed.complete());
    // Neither the proposed name nor the folder may follow the failed attempt, and the file saved
    // earlier must keep its content.
    own = cancelled(form->N5);
    EXPECT_EQ(own.fileName, "scratch.dmf");
    EXPECT_EQ(QDir(own.directory), QDir(path("b")));
    EXPECT_EQ(readBytes(path("b/scratch.dmf")), cp("Цена\r\n"));

    // The next run, nothing open yet: the last folder used.
    restart();
    // The dialogs are all cancelled, and a cancelled dialog must not change the remembered folder,
    // so the three commands can be checked one after another.
    for (QAction* command : {form->N5, form->N6, form->N2}) {
        const SeenModal next = cancelled(command);
        EXPECT_EQ(QDir(next.directory), QDir(path("b"))) << command->objectName().toStdString();
    }
}

// ---- "Последние файлы" --------------------------------------------------------------------------

TEST_F(BetweenRuns, RecentFilesAreTheListsOpenedAndSavedNewestFirstEachMarked) {
    writeBytes(path("flat.dmf"), cp("Цена\r\n"));
    writeBytes(path("flat.dma"), cp("Дом\r\n"));
    EXPECT_FALSE(form->RecentFiles->isEnabled()) << "nothing yet";
    act([&] { form->OpenFiles({path("flat.dmf"), path("flat.dma"), path("gone.dmf")}); }, 1);
    saveAs(form->N5, path("copy.dmf"));
    // The list of the next run; a file no longer there is greyed.
    restart();
    // Removed after the restart, so the entry can only be greyed if the file is looked for later
    // than the program's start.
    ASSERT_TRUE(QFile::remove(path("flat.dma")));
    EXPECT_EQ(recentItems(), QStringList({QString::fromUtf8("&1 copy.dmf — список критериев"),
                                          QString::fromUtf8("&2 flat.dma — список альтернатив [greyed]"),
                                          QString::fromUtf8("&3 flat.dmf — список критериев")}));
    const QList<QAction*> items = form->RecentFiles->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->toolTip(), native(path("copy.dmf")));
    EXPECT_EQ(items[1]->toolTip(), QString::fromUtf8("Файл не найден: ") + native(path("flat.dma")));
    EXPECT_TRUE(form->RecentFiles->toolTipsVisible());
}

// Choosing a recent file must go through the same question as the open command: Cancel keeps the
// list and No replaces it. The entry stays first after the cancelled attempt, so the same number
// is chosen twice.
TEST_F(BetweenRuns, ARecentFileOpensWithTheQuestionsOfTheOpenCommand) {
    writeBytes(path("flat.dmf"), cp("Цена\r\n"));
    act([&] { form->OpenFiles({path("flat.dmf")}); });
    restart();
    addCriterion("Старый");
    form->MarkUnsaved(form->StatusBar1);
    ModalScript cancel;
    cancel.then(pressButton(QMessageBox::Cancel));
    chooseRecent(1, cancel);
    EXPECT_TRUE(cancel.complete());
    EXPECT_EQ(outline(criteria()), "Старый\n");
    ModalScript no;
    no.then(pressButton(QMessageBox::No));
    const auto seen = chooseRecent(1, no);
    EXPECT_TRUE(no.complete());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].textUtf8(), "В списке критериев имеются несохранённые данные. Сохранить список критериев ?");
    EXPECT_EQ(outline(criteria()), "Цена\n");
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_EQ(form->criteriaFile, path("flat.dmf"));
}

// After twelve files the menu holds list12 down to list3, the first two having dropped out.
// Opening list5 again moves its entry to the front instead of adding a second one, so the order
// becomes 5, 12, 11, 10, 9, 8, 7, 6, 4, 3.
TEST_F(BetweenRuns, RecentFilesKeepTheLastTenEachOnce) {
    for (int i = 1; i <= 12; ++i) {
        writeBytes(path(QStringLiteral("list%1.dmf").arg(i)), cp("Цена\r\n"));
        act([&] { form->OpenFiles({path(QStringLiteral("list%1.dmf").arg(i))}); });
    }
    act([&] { form->OpenFiles({path("list5.dmf")}); });
    const QStringList items = recentItems();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items.first(), QString::fromUtf8("&1 list5.dmf — список критериев"));
    EXPECT_EQ(items[1], QString::fromUtf8("&2 list12.dmf — список критериев"));
    // The tenth entry has its accelerator on the 0, because the key 1 already belongs to the first
    // entry.
    EXPECT_EQ(items.last(), QString::fromUtf8("1&0 list3.dmf — список критериев"));
}

}  // namespace
}  // namespace qvtest
