// The commands for whole decisions: the examples (both lists at once, each
// a decision that every method can take), new empty lists with the usual
// questions, a decision opened by either of its files, and Ctrl+S saving a
// list to its own file without a dialog.
#include <QApplication>

#include "editors_fixture.h"
#include "files/listfile.h"
#include "../core/param_name.h"

namespace qvtest {
namespace {

// Runs menu commands and keyboard shortcuts on the real form and checks the lists, the remembered
// file names, the unsaved marks and the bytes on disk. Each command goes through run, which
// answers the expected boxes and dialogs in order and returns what they showed, so an empty result
// proves that no question was asked. Shortcuts are sent to a control of the active page, because
// that page decides which list is saved. Changes made straight in a tree do not mark the list, so
// the tests call MarkUnsaved themselves.
class FileCommands : public EditorsTest {
protected:
    // Runs a command answering its boxes and dialogs with `answers`; what they showed.
    std::vector<SeenModal> run(const std::function<void()>& command, const std::vector<Answer>& answers = {}) {
        ModalScript script;
        for (const Answer& a : answers) script.then(a);
        script.run(command);
        // Collected only for the failure message, so a script that did not run to its end shows
        // which boxes really came up.
        std::string shown;
        for (const auto& s : script.seen()) shown += "[" + s.objectName.toStdString() + "] " + s.textUtf8() + "\n";
        EXPECT_TRUE(script.complete()) << shown;
        return script.seen();
    }
    // Keys pressed with the focus in the current page's first control.
    void shortcut(QKeySequence keys) {
        QWidget* page = form->PageControl1->ActivePage();
        QWidget* target = page == form->TabSheet1   ? static_cast<QWidget*>(form->TreeView1)
                          : page == form->TabSheet2 ? static_cast<QWidget*>(form->TreeView2)
                                                    : static_cast<QWidget*>(form->Button10);
        // Qt delivers a shortcut only in the active window, so the window is activated and waited
        // for before the keys are sent.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        target->setFocus();
        QTest::keySequence(target, keys);
    }
    std::string mark(const char* name) const { return utf8(find<qv::StaticText>(name)->Text()); }
};

struct ExampleCase {
    const char* item;
    const char* title;
};

class Examples : public FileCommands, public ::testing::WithParamInterface<ExampleCase> {};

// Takes each example the whole way: open it from the menu, enter the calculation page, run the
// three methods and try to save. The title must name both files, the list of criteria first.
TEST_P(Examples, OpenBothListsThatPassTheCheckAndEveryMethod) {
    auto* item = form->ExamplesMenu->findChild<QAction*>(QString::fromLatin1(GetParam().item));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(run([&] { item->trigger(); }).empty());
    // At least three criteria and five alternatives, so an example that opens empty or half loaded
    // fails here and not in a later step.
    EXPECT_GT(criteria().rootCount(), 2u);
    EXPECT_GT(alternatives().rootCount(), 4u);
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_FALSE(unsaved("StatusBar2"));
    const std::string title = GetParam().title;
    EXPECT_NE(form->windowTitle().toStdString().find(title + ".dmf, " + title + ".dma"), std::string::npos)
        << form->windowTitle().toStdString();

    // The calculation page opens without a single box, and every method runs.
    EXPECT_TRUE(run([&] { form->PageControl1->setCurrentWidget(form->TabSheet3); }).empty());
    ASSERT_EQ(form->PageControl1->ActivePage(), form->TabSheet3);
    // The number is typed with a decimal comma.
    typeOver("Edit6", QStringLiteral("0,5"));
    for (const char* button : {"Button10", "Button11", "Button12"}) {
        // Each button must open exactly one window, which the script closes. A refusal would also
        // be a single window, so the object name is checked to tell a result from a message box.
        const auto seen = run([&] { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); },
                              {[](QWidget* w) { w->close(); }});
        ASSERT_EQ(seen.size(), 1u) << button;
        EXPECT_NE(seen[0].objectName.toStdString(), "MessageBox") << seen[0].textUtf8();
    }
    for (const char* m : {"StaticText2", "StaticText3", "StaticText4"}) EXPECT_EQ(mark(m), " Выполнено") << m;

    // The program's copy is never written: saving asks for a place, proposing the example's name.
    showPage("TabSheet1");
    // The dialog is cancelled, so the test itself leaves no file behind.
    const auto seen = run([&] { shortcut(QKeySequence(Qt::CTRL | Qt::Key_S)); }, {cancelDialog()});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName.toStdString(), "SaveDialog1");
    EXPECT_EQ(seen[0].fileName.toStdString(), title + ".dmf");
}

// The tests are named after the menu items, since the titles contain blanks and Cyrillic letters
// that do not suit a test name.
INSTANTIATE_TEST_SUITE_P(Shipped, Examples,
                         ::testing::Values(ExampleCase{"ExampleLaptop", "Покупка ноутбука"},
                                           ExampleCase{"ExampleSupplier", "Выбор поставщика"},
                                           ExampleCase{"ExampleLocation", "Выбор места для магазина"}),
                         [](const auto& info) { return std::string(info.param.item); });

TEST_F(FileCommands, CtrlNAsksAboutUnsavedChangesAndStartsEmptyLists) {
    writeBytes(path("p.dmf"), cp("Цена\r\n"));
    form->OpenFiles({path("p.dmf")});
    // Makes the list differ from its file: one criterion was read from p.dmf and this is the
    // second, hence the count of 2 after the cancelled command.
    addCriterion("Срок");
    form->MarkUnsaved(form->StatusBar1);
    // Отмена keeps everything.
    run([&] { shortcut(QKeySequence(Qt::CTRL | Qt::Key_N)); }, {pressButton(QMessageBox::Cancel)});
    EXPECT_EQ(criteria().rootCount(), 2u);
    EXPECT_EQ(form->criteriaFile, path("p.dmf"));
    // Нет gives the changes up.
    const auto seen = run([&] { shortcut(QKeySequence(Qt::CTRL | Qt::Key_N)); }, {pressButton(QMessageBox::No)});
    // One question only: the list of alternatives has no changes and must not be asked about.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].textUtf8(), "В списке критериев имеются несохранённые данные. Сохранить список критериев ?");
    EXPECT_TRUE(criteria().empty());
    EXPECT_TRUE(alternatives().empty());
    EXPECT_TRUE(form->criteriaFile.isEmpty());
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
    // Giving the changes up empties the list in memory and leaves the file as it was.
    EXPECT_EQ(readBytes(path("p.dmf")), cp("Цена\r\n"));
    // Nothing unsaved: no question at all.
    EXPECT_TRUE(run([&] { form->NewItem->trigger(); }).empty());
}

TEST_F(FileCommands, CtrlSSavesTheCurrentPagesListToItsOwnFileWithoutADialog) {
    writeBytes(path("p.dmf"), cp("Цена\r\n"));
    writeBytes(path("p.dma"), cp("Дом\r\n"));
    form->OpenFiles({path("p.dmf"), path("p.dma")});
    showPage("TabSheet1");
    addCriterion("Срок");
    form->MarkUnsaved(form->StatusBar1);
    EXPECT_TRUE(run([&] { shortcut(QKeySequence(Qt::CTRL | Qt::Key_S)); }).empty());
    // Compared with the list in memory, so the added criterion must have reached the file. The
    // empty result of run above shows that no dialog was involved.
    EXPECT_EQ(readBytes(path("p.dmf")), qv::formatListFile(criteria()));
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_EQ(readBytes(path("p.dma")), cp("Дом\r\n")) << "only the page's own list";

    // On the alternatives page, the alternatives list.
    showPage("TabSheet2");
    // Changes the second list, so the file must differ from what was opened for the save to count.
    alternatives().addRoot(cp("Дача"));
    form->MarkUnsaved(form->StatusBar2);
    EXPECT_TRUE(run([&] { shortcut(QKeySequence(Qt::CTRL | Qt::Key_S)); }).empty());
    EXPECT_EQ(readBytes(path("p.dma")), qv::formatListFile(alternatives()));

    // Ctrl+Shift+S asks for another name, proposing the list's own.
    const auto seen = run([&] { shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)); },
                          {typeFileName(path("copy.dma"))});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName.toStdString(), "SaveDialog2");
    EXPECT_EQ(readBytes(path("copy.dma")), qv::formatListFile(alternatives()));
    // After saving under another name the list belongs to the new file.
    EXPECT_EQ(form->alternativesFile, path("copy.dma"));
}

// Without a file name of its own, the plain save command has to fall back to the dialog, and the
// list is then written under the name typed there.
TEST_F(FileCommands, ANeverSavedListStillAsksForAName) {
    addCriterion("Цена");
    form->MarkUnsaved(form->StatusBar1);
    const auto seen = run([&] { form->SaveItem->trigger(); }, {typeFileName(path("new.dmf"))});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName.toStdString(), "SaveDialog1");
    EXPECT_EQ(readBytes(path("new.dmf")), qv::formatListFile(criteria()));
}

TEST_F(FileCommands, OpenDecisionOpensBothListsOfOneNameFromEitherFile) {
    writeBytes(path("flat.dmf"), cp("Цена\r\n"));
    writeBytes(path("flat.dma"), cp("Дом\r\n"));
    // The .dma file is chosen on purpose: the criteria must be found from the alternatives' name
    // as well. The single window is the dialog itself, so no message appears when both files
    // exist.
    EXPECT_EQ(run([&] { form->OpenDecisionItem->trigger(); }, {typeFileName(path("flat.dma"))}).size(), 1u);
    EXPECT_EQ(outline(criteria()), "Цена\n");
    EXPECT_EQ(outline(alternatives()), "Дом\n");
    EXPECT_EQ(form->criteriaFile, path("flat.dmf"));
    EXPECT_EQ(form->alternativesFile, path("flat.dma"));

    // A file without its partner opens alone, and says so.
    writeBytes(path("lone.dmf"), cp("Срок\r\n"));
    const auto seen = run([&] { form->OpenDecisionItem->trigger(); }, {typeFileName(path("lone.dmf")), pressOk()});
    // The dialog comes first and then the notice about the missing partner, which is why the text
    // is read from the second entry.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].textUtf8(), "Файл «lone.dma» рядом не найден: открыт только список критериев.");
    EXPECT_EQ(outline(criteria()), "Срок\n");
    // The alternatives opened before stay in place when the new decision brings no list of its
    // own.
    EXPECT_EQ(outline(alternatives()), "Дом\n");
}

}  // namespace
}  // namespace qvtest
