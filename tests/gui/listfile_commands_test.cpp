// Opening and saving the lists through the "Файл" menu and its dialogs.
#include "gui_fixture.h"

#include "model/layout.h"

namespace qvtest {
namespace {

using ListFiles = MainWindowTest;

// UTF-8, while the status bar panels hold CP1251, so the tests pass the panel text through utf8()
// before comparing it with this.
const char* const kUnsaved = "Имеются несохранённые данные";

// Runs a menu command and answers its file dialog (and a message, if any).
struct Outcome {
    // In order of appearance: the file dialog is at index 0, or at 1 when the question about
    // unsaved changes came first.
    std::vector<SeenModal> seen;
    // False if an answer was left over, a further window appeared or the time ran out. The tests
    // assert it before they index into seen.
    bool complete = false;
};

// Queues the answers in the order the windows must appear: question, file dialog, message. The
// flags therefore state an expectation: a window they don't announce, or an announced one that
// stays away, makes the outcome incomplete.
Outcome command(QAction* item, const QString& fileName, bool expectMessage = false, bool unsavedFirst = false) {
    ModalScript script;
    // Opening over unsaved changes asks first; "Нет" goes on to the dialog.
    if (unsavedFirst) script.then(pressButton(QMessageBox::No));
    script.then(typeFileName(fileName));
    if (expectMessage) script.then(pressOk());
    script.run([&] { item->trigger(); });
    return {script.seen(), script.complete()};
}

// A criterion with two nominal values and one with a function, in the node
// layouts of the lists.
void buildCriteria(qv::Tree& tree) {
    // cp() runs before padRight(), so each Cyrillic letter is one byte of the 45 and not two as in
    // UTF-8.
    qv::Node* price = tree.addRoot(qv::padRight(cp("Цена"), 45) + cp(";Важн.:50"));
    // The blank after the 5 is part of the node's text and must reach the file. The 100 of the
    // next node is one character longer, so the lines differ in length.
    tree.addChild(price, qv::padRight(cp("Низкая"), 45) + cp(";Предп.:5 "));
    tree.addChild(price, qv::padRight(cp("Высокая"), 45) + cp(";Предп.:100"));
    tree.addRoot(qv::padRight(cp("Вес"), 45) + cp(";Важн.:7  ;x/10"));
}

TEST_F(ListFiles, SavingWritesOneLinePerNodeWithTabsAndCrLf) {
    buildCriteria(form->project.criteria);
    // The tree is filled directly here, so the mark is set by hand. It gives the later check for
    // an empty panel something to see cleared.
    form->MarkUnsaved(form->StatusBar1);
    // The name is typed without an extension; the file is then looked for as project.dmf, so this
    // also covers the added extension.
    const Outcome saved = command(form->N5, path("project"));
    ASSERT_TRUE(saved.complete);
    ASSERT_EQ(saved.seen.size(), 1u);
    EXPECT_EQ(saved.seen[0].objectName, "SaveDialog1");
    EXPECT_EQ(saved.seen[0].fileName, "Noname.dmf");
    const std::string expected = qv::padRight(cp("Цена"), 45) + cp(";Важн.:50") + "\r\n" +   //
                                 "\t" + qv::padRight(cp("Низкая"), 45) + cp(";Предп.:5 ") + "\r\n" +  //
                                 "\t" + qv::padRight(cp("Высокая"), 45) + cp(";Предп.:100") + "\r\n" +
                                 qv::padRight(cp("Вес"), 45) + cp(";Важн.:7  ;x/10") + "\r\n";
    // Compared as UTF-8 first, so that a difference can be read in the test output; the next check
    // compares the raw CP1251 bytes.
    EXPECT_EQ(utf8(readBytes(path("project.dmf"))), utf8(expected));
    EXPECT_EQ(readBytes(path("project.dmf")), expected) << "CP1251 bytes";
    EXPECT_EQ(form->StatusBar1->PanelText(1), "");
    EXPECT_EQ(form->SaveDialog1->FileName(), path("project.dmf"));
}

TEST_F(ListFiles, SavingAnEmptyListWritesAnEmptyFileAndOpeningItGivesAnEmptyList) {
    ASSERT_TRUE(command(form->N6, path("empty.dma")).complete);
    EXPECT_EQ(readBytes(path("empty.dma")), "");
    // A node must be there before opening, or an empty list afterwards would prove nothing.
    form->project.alternatives.addRoot("x");
    ASSERT_TRUE(command(form->N3, path("empty.dma")).complete);
    EXPECT_TRUE(form->project.alternatives.empty());
}

struct LineEnding {
    const char* name;
    const char* ending;
};

class OpeningLineEndings : public MainWindowTest, public ::testing::WithParamInterface<LineEnding> {};

// Opening criteria must also empty all four marks. The page, the status bar and the marks are
// first set to something else, so that each change shows.
TEST_P(OpeningLineEndings, GiveTheSameListAndSwitchToItsPage) {
    const std::string end = GetParam().ending;
    writeBytes(path("list.dmf"), cp("Цена") + end + "\t" + cp("Низкая ") + end + "\t" + cp("Высокая") + end +
                                     cp("Вес") + end);
    form->PageControl1->SetActivePage(form->TabSheet3);
    form->MarkUnsaved(form->StatusBar1);
    for (qv::StaticText* mark : {form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4})
        mark->SetText(cp(" Выполнено"));
    ASSERT_TRUE(command(form->N2, path("list.dmf"), false, true).complete);
    // The blank at the end of "Низкая " is kept: only the line ending is cut off, whichever of the
    // three it is.
    EXPECT_EQ(outline(form->project.criteria), "Цена\n\tНизкая \n\tВысокая\nВес\n");
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
    EXPECT_EQ(form->StatusBar1->PanelText(1), "");
    for (qv::StaticText* mark : {form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4})
        EXPECT_EQ(mark->Text(), "") << mark->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Endings, OpeningLineEndings,
                         ::testing::Values(LineEnding{"CrLf", "\r\n"}, LineEnding{"Lf", "\n"}, LineEnding{"Cr", "\r"}),
                         [](const auto& info) { return info.param.name; });

// The first line becomes level 0 in spite of its tab. The second has one tab too, which is one
// level below that root, so it becomes its child and not its sibling.
TEST_F(ListFiles, AFirstLineStartingWithATabBecomesARoot) {
    writeBytes(path("tab.dma"), "\t" + cp("Дом") + "\r\n\t" + cp("Критерий: ") + "\r\n");
    ASSERT_TRUE(command(form->N3, path("tab.dma")).complete);
    EXPECT_EQ(outline(form->project.alternatives), "Дом\n\tКритерий: \n");
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
}

// A file that cannot be read leaves the list, its mark and the page as they were.
struct BadFile {
    const char* name;
    // A null pointer is told apart from an empty text, which would make an empty, readable file.
    const char* bytes;  // nullptr: no such file
};

class OpeningFails : public MainWindowTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(OpeningFails, LeavesTheCriteriaListIntact) {
    buildCriteria(form->project.criteria);
    form->MarkUnsaved(form->StatusBar1);
    form->PageControl1->SetActivePage(form->TabSheet3);
    form->StaticText2->SetText(cp(" Выполнено"));
    const std::string before = outline(form->project.criteria);
    // Without bytes nothing is written, so the name typed into the dialog leads to no file.
    if (GetParam().bytes) writeBytes(path("bad.dmf"), GetParam().bytes);
    const Outcome opened = command(form->N2, path("bad.dmf"), true, true);
    ASSERT_TRUE(opened.complete);
    // The question, the file dialog and the error message, which is why the message is at index 2.
    ASSERT_EQ(opened.seen.size(), 3u);
    EXPECT_EQ(opened.seen[2].objectName, "MessageBox");
    EXPECT_EQ(opened.seen[2].title, "Quorvane");
    EXPECT_EQ(opened.seen[2].text, QString::fromUtf8("Ошибка.\nСписок критериев не может быть открыт."));
    // In the two malformed files the first line is good and a later one fails, so this also shows
    // that a partly read list doesn't replace the old one.
    EXPECT_EQ(outline(form->project.criteria), before);
    EXPECT_EQ(utf8(form->StatusBar1->PanelText(1)), kUnsaved);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet3);
    EXPECT_EQ(utf8(form->StaticText2->Text()), " Выполнено");
}

// A line may be at most one level deeper than the one before it. The first file has the levels 0,
// 1, 3 and fails at C; the second has 0, 2 and fails at B.
INSTANTIATE_TEST_SUITE_P(Files, OpeningFails,
                         ::testing::Values(BadFile{"LineTwoLevelsDeeper", "A\r\n\tB\r\n\t\t\tC\r\n"},
                                           BadFile{"SecondLineTwoLevelsDeep", "A\r\n\t\tB\r\n"},
                                           BadFile{"Missing", nullptr}),
                         [](const auto& info) { return info.param.name; });

// Saving where no file can be made: a path below a regular file, or in a
// folder that does not exist (the tests run as root, for whom a read-only
// folder is still writable).
class SavingFails : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SavingFails, ShowsTheMessageAndKeepsTheMark) {
    writeBytes(path("plain.txt"), "x");
    form->project.alternatives.addRoot(cp("Дом"));
    // Alternatives have their mark in StatusBar2, criteria in StatusBar1.
    form->MarkUnsaved(form->StatusBar2);
    const Outcome saved = command(form->N6, path(QString::fromLatin1(GetParam())), true);
    ASSERT_TRUE(saved.complete);
    ASSERT_EQ(saved.seen.size(), 2u);
    EXPECT_EQ(saved.seen[1].text, QString::fromUtf8("Ошибка.\nСписок альтернатив не может быть сохранён."));
    EXPECT_EQ(utf8(form->StatusBar2->PanelText(1)), kUnsaved);
    EXPECT_EQ(readBytes(path("plain.txt")), "x");
}

// The names come from the index because the paths contain slashes and dots, which GoogleTest
// doesn't allow in test names. A third path would need a name of its own, since names must be
// unique.
INSTANTIATE_TEST_SUITE_P(Paths, SavingFails, ::testing::Values("plain.txt/list.dma", "no/such/folder/list.dma"),
                         [](const auto& info) { return info.index == 0 ? "BelowAFile" : "MissingFolder"; });

// Only tabs give the level, so leading blanks belong to the name: "  Дача " must come back as a
// root with both its blanks and the one at its end.
TEST_F(ListFiles, ANameWithALeadingBlankSurvivesSavingAndOpening) {
    qv::Node* house = form->project.alternatives.addRoot(cp(" Дом"));
    form->project.alternatives.addChild(house, qv::padRight(cp("Критерий: Цена"), 55) + cp("; Значение: 12,5"));
    form->project.alternatives.addRoot(cp("  Дача "));
    const std::string before = outline(form->project.alternatives);
    ASSERT_TRUE(command(form->N6, path("blanks.dma")).complete);
    // Emptied so that the list compared below can only come from the file.
    form->project.alternatives.clear();
    ASSERT_TRUE(command(form->N3, path("blanks.dma")).complete);
    EXPECT_EQ(outline(form->project.alternatives), before);
}

// Both lists share one file format, and the command, not the extension, decides which list is
// filled and which page is shown.
TEST_F(ListFiles, ACriteriaFileOpensThroughTheAlternativesCommand) {
    buildCriteria(form->project.criteria);
    ASSERT_TRUE(command(form->N5, path("criteria.dmf")).complete);
    ASSERT_TRUE(command(form->N3, path("criteria.dmf")).complete);
    EXPECT_EQ(outline(form->project.alternatives), outline(form->project.criteria));
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
}

TEST_F(ListFiles, SavingProposesTheFileLastOpenedAndReplacesItWithoutAsking) {
    writeBytes(path("old.dma"), cp("Старый") + "\r\n");
    ASSERT_TRUE(command(form->N3, path("old.dma")).complete);
    form->project.alternatives.addRoot(cp("Новый"));
    const Outcome saved = command(form->N6, path("old.dma"));
    ASSERT_TRUE(saved.complete);
    ASSERT_EQ(saved.seen.size(), 1u) << "no question before replacing";
    EXPECT_EQ(saved.seen[0].fileName, "old.dma");
    // Compared as QDir objects, so that a different spelling of the same folder doesn't matter.
    EXPECT_EQ(QDir(saved.seen[0].directory), QDir(dir.path()));
    // The old line appears once, so the file was rewritten as a whole and not appended to.
    EXPECT_EQ(readBytes(path("old.dma")), cp("Старый\r\nНовый\r\n"));
}

TEST_F(ListFiles, TheOpenedListIsShownInItsTree) {
    writeBytes(path("shown.dmf"), cp("Цена\r\n\tНизкая\r\nВес\r\n"));
    ASSERT_TRUE(command(form->N2, path("shown.dmf")).complete);
    QAbstractItemModel* model = form->TreeView1->model();
    // Asserted, since the checks below rely on both rows being there.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), QString::fromUtf8("Цена"));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 1);
    // The second model->index() call gives the parent, so this is the first child of "Цена".
    EXPECT_EQ(model->index(0, 0, model->index(0, 0)).data().toString(), QString::fromUtf8("Низкая"));
    EXPECT_EQ(model->index(1, 0).data().toString(), QString::fromUtf8("Вес"));
}

}  // namespace
}  // namespace qvtest
