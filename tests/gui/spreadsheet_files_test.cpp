// Alternatives from and to spreadsheet files through the real windows: the
// laptops table in every format imported through the preview (header, name
// column, a column matched by hand, one not imported, a refused row in the
// closing box), replace and append, one undo restoring the list byte for
// byte, the recovery copy, a bad file refused, export then import back.
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTreeWidget>

#include "editors/alternatives_table_view.h"

#include <map>

#include "app/import/import_preview.h"
#include "app/recovery.h"
#include "editors_fixture.h"
#include "files/listfile.h"
#include "files/recovery.h"
#include "../core/param_name.h"
#include "../core/sheet_helpers.h"

namespace qvtest {
namespace {

// The checked-in tables are read from here. Tests that need a damaged, generated or exported file
// write it under path() instead, which is how these stay fit to be compared byte for byte.
QString sheetData(const char* name) { return QString::fromUtf8(QUORVANE_TEST_DATA) + QStringLiteral("/sheets/") + QString::fromUtf8(name); }

// Opened without text mode, so line ends come back as stored and a comparison really is byte for
// byte. An unreadable file gives a marker instead of an empty string, so a missing expected file
// cannot pass for an empty list.
std::string fileBytes(const QString& name) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll().toStdString();
}

// Finds a widget by object name at any depth below the window. A function that returns a value
// cannot use ASSERT, so a wrong name is recorded as a failure and null is still returned. Renaming
// a widget in the preview means renaming it in these calls too.
template <typename T>
T* child(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// What the test does in the preview before it answers.
using PreviewSteps = std::function<void(QWidget* preview)>;

// Clicks a row of the column list, as a user picks a column.
void pickColumn(QWidget* preview, int column) {
    auto* list = child<QTreeWidget>(preview, "ImportColumns");
    QTreeWidgetItem* item = list->topLevelItem(column);
    ASSERT_NE(item, nullptr);
    // Item rectangles are in viewport coordinates, so the row has to be scrolled into view first;
    // otherwise the centre of a row further down would lie outside the visible area and the click
    // would miss it.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Sets the criterion of the column that is selected in the column list, so pickColumn must come
// first. A name that is not offered makes findText return -1, which the assertion stops before it
// could clear the box.
void chooseCriterion(QWidget* preview, const char* name) {
    auto* box = child<QComboBox>(preview, "ImportCriterion");
    const int index = box->findText(QString::fromUtf8(name));
    ASSERT_GE(index, 0) << name;
    box->setCurrentIndex(index);  // as a choice in its list does
}

// The text in the second column of the list tells where a file column goes: a criterion, the
// names, or "не импортировать". A row that does not exist gives an empty string, so the caller's
// comparison fails instead of dereferencing null.
QString columnTarget(QWidget* preview, int column) {
    auto* list = child<QTreeWidget>(preview, "ImportColumns");
    return list->topLevelItem(column) ? list->topLevelItem(column)->text(1) : QString();
}

// The choices of the laptops tests: "Масса" matched by hand to "Вес".
void matchWeightByHand(QWidget* preview) {
    // The automatic choices are checked before any is changed, so this must run on a preview that
    // is still in its default state for the laptops table. Columns count from zero: 1 holds the
    // names, 2 the price, 3 the mass and 5 the note.
    EXPECT_EQ(child<QSpinBox>(preview, "ImportHeaderRow")->value(), 1) << "the first row is the header";
    EXPECT_EQ(child<QComboBox>(preview, "ImportNameColumn")->currentIndex(), 1) << "the first text column";
    EXPECT_EQ(columnTarget(preview, 2).toStdString(), "Цена") << "matched by name";
    EXPECT_EQ(columnTarget(preview, 3).toStdString(), "не импортировать");
    EXPECT_EQ(columnTarget(preview, 5).toStdString(), "не импортировать") << "no criterion of that name";
    pickColumn(preview, 3);
    chooseCriterion(preview, "Вес");
    EXPECT_EQ(columnTarget(preview, 3).toStdString(), "Вес");
}

// Answers the preview: runs `steps`, then presses one of its buttons.
Answer inPreview(PreviewSteps steps, const char* button = "ImportOk") {
    // The lambda runs later, when the modal opens, so the steps are captured by value. The button
    // name is captured as a bare pointer and has to be a literal or something else that outlives
    // the script.
    return [steps, button](QWidget* modal) {
        if (modal->objectName() != QLatin1String("ImportPreview")) {
            // A wrong box is still closed. Left open it would keep its modal loop running, and the
            // test would hang instead of reporting which box came.
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            ADD_FAILURE() << "expected the preview, saw " << modal->objectName().toStdString();
            return;
        }
        if (steps) steps(modal);
        // An assertion that fails inside the steps returns from the steps alone, so the button is
        // pressed even then and the window is released.
        QTest::mouseClick(child<QPushButton>(modal, button), Qt::LeftButton);
    };
}

// Answers the closing box of the import: keeps its text, copies it.
Answer readReport(QString* text) {
    // The text is stored through the pointer when the box opens, so the caller's string must live
    // until the script has run; null means the text is not wanted. Copying comes before OK because
    // OK closes the box.
    return [text](QWidget* modal) {
        auto* view = modal->findChild<QPlainTextEdit*>(QStringLiteral("ImportReportText"));
        if (view && text) *text = view->toPlainText();
        if (auto* copy = modal->findChild<QPushButton*>(QStringLiteral("ImportReportCopy")))
            QTest::mouseClick(copy, Qt::LeftButton);
        // A box without that button is rejected, so an unexpected modal does not block the rest of
        // the run.
        if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("ImportReportOk"))) QTest::mouseClick(ok, Qt::LeftButton);
        else if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    };
}

// A large project's table: 40 numeric criteria put into `criteria`, and the
// CSV text of 2,000 alternatives, one of whose cells is no number.
std::string largeTable(qv::Tree& criteria) {
    // These names are repeated in the header row of the CSV below, which lets the preview match
    // all 40 columns by name with no choice made by hand.
    for (int c = 1; c <= 40; ++c)
        criteria.addRoot(qv::withFunction(qv::withImportance(cp("Критерий номер ") + std::to_string(c), "50"), "x"));
    // The UTF-8 byte order mark, which tells the reader the encoding of the Cyrillic header
    // outright.
    std::string csv = "\xEF\xBB\xBF";
    // Row 0 is the header and rows 1 to 2000 are alternatives, each with a name and 40 cells. A
    // cell holds row times column, so row 2, column 3 is 6; row 3, column 2 would also be 6 but
    // holds a word. That one row is refused, which leaves 1,999 to import.
    for (int r = 0; r <= 2000; ++r) {
        csv += r == 0 ? "Альтернатива" : "Вариант " + std::to_string(r);
        for (int c = 1; c <= 40; ++c)
            csv += ";" + (r == 0 ? "Критерий номер " + std::to_string(c) : r == 3 && c == 2 ? "много" : std::to_string(r * c));
        csv += "\r\n";
    }
    return csv;
}

// Drives the main window through its own menu and dialogs and reads the result back as file text.
// The tests open criteria first, import second, and then compare list() with the bytes of a list
// file and mark() with the state of unsaved changes.
class SpreadsheetFilesTest : public EditorsTest {
protected:
    // True opens a criteria list and false a list of alternatives. The four criteria have to be
    // there before an import, since file columns are matched against their names. An assertion
    // failing here ends this helper, not the test that called it.
    void openLaptopsCriteria() {
        bool done = false;
        answerOne([&] { done = form->OpenListFile(true, sheetData("laptops.dmf")); }, Answer(), nullptr);
        ASSERT_TRUE(done);
        ASSERT_EQ(criteria().rootCount(), 4u);
    }
    // "Импорт альтернатив…" with the file typed into the dialog, then the given answers.
    std::vector<SeenModal> importThroughMenu(const QString& file, std::vector<Answer> answers) {
        // The file dialog is the first modal and the given answers follow in the order the boxes
        // appear. In the result, index 0 is therefore the file dialog, 1 the preview or an error
        // box, and 2 the closing report. The whole script is set up before the command is
        // triggered, because the command does not return until its modals are closed.
        ModalScript script;
        script.then(typeFileName(file));
        for (Answer& a : answers) script.then(std::move(a));
        script.run([&] { form->ImportAlternativesItem->trigger(); });
        EXPECT_TRUE(script.complete());
        return script.seen();
    }
    // Writes the current alternatives in the list file format, so the result can be compared
    // directly with the bytes of a .dma file.
    std::string list() const { return qv::formatListFile(alternatives()); }
    // The status bar panel that tells of unsaved data. It is empty when the list equals the opened
    // file, also after an undo back to it.
    std::string mark() const { return form->StatusBar2->PanelText(1); }
};

// The parameter is a file name in the sheets folder, not a path.
class SpreadsheetFilesImport : public SpreadsheetFilesTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

// Every format must lead to the same expected list, so a reader that treats a number, an encoding
// or an empty cell differently shows up as a difference in bytes. The table has six rows: the
// header, four alternatives that are taken, and row 5, which is refused for its colour.
TEST_P(SpreadsheetFilesImport, ThePreviewWritesTheExpectedListAndListsTheRefusedRow) {
    openLaptopsCriteria();
    const std::string fileBefore = fileBytes(sheetData(GetParam()));
    QString report;
    const auto seen = importThroughMenu(sheetData(GetParam()), {inPreview(matchWeightByHand), readReport(&report)});
    // The three modals are the file dialog, the preview and the report.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].objectName.toStdString(), "ImportPreview");
    EXPECT_EQ(utf8(list()), utf8(fileBytes(sheetData("laptops-expected-comma.dma"))));
    EXPECT_EQ(utf8(mark()), "Имеются несохранённые данные");
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
    const std::string text = report.toStdString();
    EXPECT_NE(text.find("импортировано альтернатив: 4."), std::string::npos) << text;
    EXPECT_NE(text.find("Строка 5, «Цвет»: «Белый» — "), std::string::npos) << text;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), report) << "«Копировать» copies the whole list";
    EXPECT_EQ(fileBytes(sheetData(GetParam())), fileBefore) << "the file read is never written";
}

INSTANTIATE_TEST_SUITE_P(SpreadsheetFiles, SpreadsheetFilesImport,
                         ::testing::Values("laptops-utf8.csv", "laptops-utf8-bom-comma.csv", "laptops-cp1251.csv",
                                           "laptops-utf8.tsv", "laptops.xlsx", "laptops.ods",
                                           // the same workbook saved by LibreOffice Calc
                                           "laptops-libreoffice.xlsx", "laptops-libreoffice.ods"),
                         [](const auto& info) {
                             // Test names may not hold the dots and dashes of file names, so those
                             // are dropped: "laptops-utf8.csv" becomes "laptopsutf8csv". The
                             // letters of the extension stay, which keeps it apart from the .tsv
                             // of the same name. The cast is needed because isalnum is undefined
                             // for negative char values.
                             std::string out;
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) out += *c;
                             return out;
                         });

using SpreadsheetFilesWindow = SpreadsheetFilesTest;

// Starts from a list that already has alternatives, because the default of the preview and the
// meaning of append and replace depend on it. The second import relies on the first having been
// undone, and on the folder the first one left behind.
TEST_F(SpreadsheetFilesWindow, AppendAndReplaceAreEachOneUndoStepBackToTheSameBytes) {
    openLaptopsCriteria();
    bool opened = false;
    answerOne([&] { opened = form->OpenListFile(false, sheetData("laptops-expected-comma.dma")); }, Answer(), nullptr);
    ASSERT_TRUE(opened);
    const std::string before = list();
    const std::string expected = fileBytes(sheetData("laptops-expected-comma.dma"));

    importThroughMenu(sheetData("laptops.xlsx"), {inPreview([](QWidget* p) {
                                                      EXPECT_TRUE(child<QRadioButton>(p, "ImportAppend")->isChecked())
                                                          << "a list with alternatives is added to by default";
                                                      matchWeightByHand(p);
                                                  }),
                                                  readReport(nullptr)});
    // The list format has no header or trailer of its own, so appending shows as plain
    // concatenation of the two texts.
    EXPECT_EQ(utf8(list()), utf8(before + expected));
    // One trigger of the undo command must take back all the imported alternatives together, not
    // just the last one.
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(utf8(list()), utf8(before));
    EXPECT_TRUE(mark().empty()) << "undone back to the opened file";

    const auto seen = importThroughMenu(sheetData("laptops.ods"), {inPreview([](QWidget* p) {
                                                     // The click goes near the left edge because a radio
                                                     // button reacts on its mark and label, not on its
                                                     // full width. The centre of a stretched button can
                                                     // lie beyond the label, and the click would do
                                                     // nothing.
                                                     QTest::mouseClick(child<QRadioButton>(p, "ImportReplace"), Qt::LeftButton,
                                                                       {}, QPoint(8, 8));
                                                     matchWeightByHand(p);
                                                 }),
                                                 readReport(nullptr)});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].directory, QFileInfo(sheetData("laptops.xlsx")).absolutePath()) << "the folder of the last table";
    EXPECT_EQ(alternatives().rootCount(), 4u);
    EXPECT_EQ(utf8(list()), utf8(expected));
    // Another list in the file's place: one step takes it back.
    act([&] { form->N14->trigger(); });
    EXPECT_EQ(utf8(list()), utf8(before));
}

TEST_F(SpreadsheetFilesWindow, CharactersWindows1251CannotHoldAreCountedInTheBox) {
    openLaptopsCriteria();
    // The check mark has no code in Windows-1251, so one character of "Альфа ✓" is written as "?".
    // The count of 1 must appear twice: in the preview, before anything is changed, and in the
    // report afterwards.
    writeBytes(path("знаки.csv"), "Модель;Цена\r\nАльфа ✓;5\r\nБета;6\r\n");
    QString report;
    importThroughMenu(path("знаки.csv"), {inPreview([](QWidget* p) {
                          const std::string summary = child<QLabel>(p, "ImportSummary")->text().toStdString();
                          EXPECT_NE(summary.find("(будут записаны как «?»): 1."), std::string::npos) << summary;
                      }),
                      readReport(&report)});
    ASSERT_EQ(alternatives().rootCount(), 2u);
    EXPECT_EQ(utf8(alternatives().root(0)->text()), "Альфа ?");
    EXPECT_NE(report.toStdString().find("записаны как «?»: 1."), std::string::npos) << report.toStdString();
}

// The rows hold no semicolons, so choosing that separator turns six columns into one, and the name
// box then has a single entry. Going back to the comma must also redo the automatic matching,
// since matchWeightByHand starts by checking those defaults.
TEST_F(SpreadsheetFilesWindow, AnotherSeparatorSplitsTheTextAgain) {
    openLaptopsCriteria();
    importThroughMenu(sheetData("laptops-utf8-bom-comma.csv"), {inPreview([](QWidget* p) {
                          auto* separator = child<QComboBox>(p, "ImportSeparator");
                          auto* file = child<QLabel>(p, "ImportFileLabel");
                          EXPECT_EQ(separator->currentText().toStdString(), "запятая «,»") << "told by the rows";
                          EXPECT_NE(file->text().toStdString().find("UTF-8 (BOM)), строк: 6, столбцов: 6"), std::string::npos)
                              << file->text().toStdString();
                          separator->setCurrentIndex(separator->findText(QString::fromUtf8("точка с запятой «;»")));
                          EXPECT_NE(file->text().toStdString().find("столбцов: 1"), std::string::npos)
                              << file->text().toStdString();
                          EXPECT_EQ(child<QComboBox>(p, "ImportNameColumn")->count(), 1);
                          separator->setCurrentIndex(separator->findText(QString::fromUtf8("запятая «,»")));
                          EXPECT_NE(file->text().toStdString().find("столбцов: 6"), std::string::npos);
                          matchWeightByHand(p);
                      }),
                      readReport(nullptr)});
    EXPECT_EQ(utf8(list()), utf8(fileBytes(sheetData("laptops-expected-comma.dma"))));
}

TEST_F(SpreadsheetFilesWindow, TheCommandsStandInTheFileMenuBeforeExit) {
    const QList<QAction*> items = form->N1->actions();
    // An action missing from the menu gives -1, so the comparisons below also fail when a command
    // has not been added at all.
    const auto at = [&](QAction* a) { return items.indexOf(a); };
    // The ampersand that marks the keyboard mnemonic is part of an action's text and is taken out
    // before comparing.
    EXPECT_EQ(form->ImportAlternativesItem->text().remove(QLatin1Char('&')).toStdString(), "Импорт альтернатив…");
    EXPECT_EQ(form->ExportAlternativesItem->text().remove(QLatin1Char('&')).toStdString(), "Экспорт альтернатив…");
    EXPECT_GT(at(form->ImportAlternativesItem), at(form->N6));
    EXPECT_EQ(at(form->ExportAlternativesItem), at(form->ImportAlternativesItem) + 1);
    EXPECT_LT(at(form->ExportAlternativesItem), at(form->N8));
}

// Beside the table, the same two commands.
TEST_F(SpreadsheetFilesWindow, TheTablesButtonsImportAndExportAsTheMenuDoes) {
    openLaptopsCriteria();
    // The button can be clicked as a user does only when its page is current and the table view is
    // switched on, hence the check for visibility before the script starts.
    form->PageControl1->SetActivePage(form->TabSheet2);
    form->ViewTableButton->click();
    ASSERT_TRUE(form->AlternativesTable1->isVisible());
    ModalScript script;
    script.then(typeFileName(sheetData("laptops.xlsx"))).then(inPreview(matchWeightByHand)).then(readReport(nullptr));
    script.run([&] { QTest::mouseClick(form->AlternativesTable1->importButton, Qt::LeftButton); });
    EXPECT_TRUE(script.complete());
    EXPECT_EQ(utf8(list()), utf8(fileBytes(sheetData("laptops-expected-comma.dma"))));

    ModalScript save;
    // An export has one modal, the file dialog, and no report after it. Whether the written file
    // reads back correctly is tested by the round trip further down.
    save.then(typeFileName(path("back.csv")));
    save.run([&] { QTest::mouseClick(form->AlternativesTable1->exportButton, Qt::LeftButton); });
    EXPECT_TRUE(save.complete());
    ASSERT_FALSE(save.seen().empty());
    EXPECT_EQ(save.seen()[0].objectName, form->ExportDialog->objectName());
    EXPECT_TRUE(QFileInfo(path("back.csv")).size() > 0);
}

TEST_F(SpreadsheetFilesWindow, CancelInThePreviewChangesNothing) {
    openLaptopsCriteria();
    const auto seen = importThroughMenu(sheetData("laptops.xlsx"), {inPreview(nullptr, "ImportCancel")});
    // File dialog and preview, with no report after a cancel. The undo history must stay empty
    // too: a cancelled import may not leave a step that undoes nothing.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(alternatives().empty());
    EXPECT_TRUE(mark().empty());
    EXPECT_FALSE(form->history.canUndo());
}

TEST_F(SpreadsheetFilesWindow, TheSecondSheetAndAnotherHeaderRowCanBeChosen) {
    openLaptopsCriteria();
    importThroughMenu(sheetData("laptops.ods"), {inPreview([](QWidget* p) {
                          auto* sheets = child<QComboBox>(p, "ImportSheet");
                          ASSERT_EQ(sheets->count(), 2);
                          EXPECT_EQ(sheets->currentIndex(), 0);
                          sheets->setCurrentIndex(1);
                          // Switching the sheet matches the columns again by the header of the new
                          // sheet, before any choice is made by hand.
                          EXPECT_EQ(columnTarget(p, 1).toStdString(), "Цена");
                          auto* header = child<QSpinBox>(p, "ImportHeaderRow");
                          header->setFocus();
                          // One step below row 1 stands for a table without a header. With no
                          // names to match, the price column loses its target and has to be given
                          // one by hand.
                          QTest::keyClick(header, Qt::Key_Down);  // "нет": no header
                          EXPECT_EQ(header->text().toStdString(), "нет");
                          EXPECT_EQ(columnTarget(p, 1).toStdString(), "не импортировать");
                          pickColumn(p, 1);
                          chooseCriterion(p, "Цена");
                      }),
                      readReport(nullptr)});
    // Without a header the first row is an alternative too; its price is no number.
    ASSERT_EQ(alternatives().rootCount(), 1u);
    EXPECT_EQ(utf8(alternatives().root(0)->text()), "Зета 12");
}

TEST_F(SpreadsheetFilesWindow, AnImportReachesTheRecoveryCopy) {
    // Declared outside the block so that it outlives the keeper, which is destroyed at the inner
    // closing brace.
    const DataFolderScope data;
    ASSERT_TRUE(data.isValid());
    {
        std::unique_ptr<qv::RecoveryKeeper> keeper;
        act([&] { keeper = qv::startRecovery(*form); });
        openLaptopsCriteria();
        importThroughMenu(sheetData("laptops-cp1251.csv"), {inPreview(matchWeightByHand), readReport(nullptr)});
        // The folder is read right after this, so the pending recovery copy has to be on disk by
        // now.
        keeper->settle();
        bool found = false;
        const QDir dir(qv::RecoveryKeeper::defaultFolder());
        for (const QString& name : dir.entryList({QStringLiteral("*.rec")}, QDir::Files)) {
            const auto record = qv::recovery::parseRecord(fileBytes(dir.filePath(name)));
            // The folder may hold records of the criteria list as well; those are passed over. A
            // record names its copy in copyName, and it is that copy, not the .rec file, that must
            // equal the list.
            if (!record || record->kind != qv::recovery::ListKind::Alternatives) continue;
            found = true;
            EXPECT_EQ(fileBytes(dir.filePath(QString::fromStdString(record->copyName))), list());
        }
        // Without this check the test would pass on a folder with no records, as the loop would
        // compare nothing.
        EXPECT_TRUE(found);
    }
}

// Hostile files through the real window: each told in one box naming it,
// within moments, and the list left as it was.
struct HostileWindowCase {
    // Becomes part of the test's name, so it is limited to ASCII letters and digits; the file name
    // below may be Cyrillic.
    const char* name;
    const char* file;
    // A plain function pointer, so the lambdas given for it cannot capture. The content is built
    // when the case runs, which spares the other tests the million rows.
    std::string (*bytes)();
    // A part of the message that tells this refusal from the others.
    const char* says;
};

class SpreadsheetFilesHostileWindow : public SpreadsheetFilesTest,
                                      public ::testing::WithParamInterface<HostileWindowCase> {};

TEST_P(SpreadsheetFilesHostileWindow, IsToldInOneBoxAndChangesNothing) {
    openLaptopsCriteria();
    const QString file = path(QString::fromUtf8(GetParam().file));
    writeBytes(file, GetParam().bytes());
    // One answer after the file dialog: the error box must come in place of the preview, not after
    // it.
    const auto seen = importThroughMenu(file, {pressOk()});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].objectName.toStdString(), "MessageBox");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file's name.
    EXPECT_EQ(seen[1].textUtf8().rfind("Файл «" + std::string(GetParam().file) + "»", 0), 0u) << seen[1].textUtf8();
    EXPECT_NE(seen[1].textUtf8().find(GetParam().says), std::string::npos) << seen[1].textUtf8();
    EXPECT_TRUE(alternatives().empty());
    EXPECT_TRUE(mark().empty());
    EXPECT_FALSE(form->history.canUndo());
}

// The row case has ten times the 100,000 rows named in its message. The archive case declares
// 0xF0000000 bytes, or 3,840 MB against a limit of 512 MB, while the data handed over is 1,000
// bytes long.
INSTANTIATE_TEST_SUITE_P(
    SpreadsheetFiles, SpreadsheetFilesHostileWindow,
    ::testing::Values(
        HostileWindowCase{"Empty", "пустой.csv", [] { return std::string(); }, "пуст"},
        HostileWindowCase{"CutOff", "обрезанный.ods",
                          [] {
                              // An ODS file is a ZIP archive, whose directory stands at the end,
                              // so half of the file has lost the part that lists its entries.
                              const std::string ods = fileBytes(sheetData("laptops.ods"));
                              return ods.substr(0, ods.size() / 2);
                          },
                          "повреждён или обрезан"},
        HostileWindowCase{"AMillionRows", "огромный.csv", [] { return bigCsv(1000000, 1, 1); }, "больше 100 000 строк"},
        HostileWindowCase{"ZipBomb", "бомба.xlsx",
                          [] { return zipDeclaring("xl/workbook.xml", 0xF0000000u, std::string(1000, 'x')); },
                          "больше 512 МБ"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpreadsheetFilesWindow, ABadFileIsToldByNameAndChangesNothing) {
    openLaptopsCriteria();
    const std::string xlsx = fileBytes(sheetData("laptops.xlsx"));
    writeBytes(path("обрезанный.xlsx"), xlsx.substr(0, xlsx.size() / 2));
    const auto seen = importThroughMenu(path("обрезанный.xlsx"), {pressOk()});
    ASSERT_EQ(seen.size(), 2u);
    // The whole sentence is compared here, while the cases above look for a part of it, so a
    // change of wording has to be made in both places.
    EXPECT_EQ(seen[1].textUtf8(), "Файл «обрезанный.xlsx» повреждён или обрезан: его нельзя прочитать как XLSX или ODS.");
    EXPECT_TRUE(alternatives().empty());
    EXPECT_TRUE(mark().empty());
}

namespace {

class SpreadsheetFilesExport : public SpreadsheetFilesTest, public ::testing::WithParamInterface<std::tuple<const char*, char>> {};

}  // namespace

TEST_P(SpreadsheetFilesExport, ExportThenImportGivesTheSameListByteForByte) {
    const auto& [extension, decimal] = GetParam();
    // Set before the lists are made and opened, so that the export and the import after it work
    // under the same separator.
    qv::setDecimalSeparator(decimal);
    qv::Project made;
    makeRoundTripProject(made);
    // The generated lists, opened as files are.
    ASSERT_TRUE(qv::writeListFile(qv::fileSystemPath(path("made.dmf")), made.criteria));
    ASSERT_TRUE(qv::writeListFile(qv::fileSystemPath(path("made.dma")), made.alternatives));
    bool opened = false;
    // The criteria are opened first, and the alternatives only if that succeeded. Going through
    // files makes `before` the list as the window holds it, not as the generator built it.
    answerOne([&] { opened = form->OpenListFile(true, path("made.dmf")) && form->OpenListFile(false, path("made.dma")); },
              Answer(), nullptr);
    ASSERT_TRUE(opened);
    const std::string before = list();
    const QString file = path(QStringLiteral("экспорт.") + QString::fromLatin1(extension));
    const auto seen = answerOne([&] { form->ExportAlternativesItem->trigger(); }, typeFileName(file));
    EXPECT_EQ(seen.objectName.toStdString(), "ExportDialog");
    // The suggested name takes its base from made.dma and offers xlsx in the csv runs too; the
    // typed extension then decides the format.
    EXPECT_EQ(seen.fileName.toStdString(), "made.xlsx") << "named after the list's file";
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(list(), before) << "exporting changes nothing";

    // All columns find their criteria by name, so nothing is matched by hand, and no report is
    // scripted because no row should be refused. Replace is needed because the list is still
    // filled and appending would double it.
    importThroughMenu(file, {inPreview([](QWidget* p) {
                          QTest::mouseClick(child<QRadioButton>(p, "ImportReplace"), Qt::LeftButton, {}, QPoint(8, 8));
                      })});
    EXPECT_EQ(utf8(list()), utf8(before));
}

INSTANTIATE_TEST_SUITE_P(SpreadsheetFiles, SpreadsheetFilesExport,
                         ::testing::Combine(::testing::Values("csv", "xlsx"), ::testing::Values(',', '.')),
                         [](const auto& info) {
                             // Spells the separator as a word, since a comma or a dot is not
                             // allowed in a test name.
                             return std::string(std::get<0>(info.param)) + "Decimal" +
                                    separatorName(std::get<1>(info.param));
                         });

TEST_F(SpreadsheetFilesWindow, ThePreviewOfALargeTableFitsTheSmallestScreen) {
    writeBytes(path("large.csv"), largeTable(form->project.criteria));
    importThroughMenu(path("large.csv"), {inPreview([](QWidget* preview) {
                          // 1280x1024 at scale 2 leaves 640x512 logical pixels.
                          const QSize least = preview->minimumSizeHint();
                          EXPECT_LE(least.width(), 640);
                          // Stricter than the 512 pixels available, which leaves 32 for the window
                          // frame that the size hint does not count.
                          EXPECT_LE(least.height(), 480);
                          const QRect screen = preview->screen()->availableGeometry();
                          EXPECT_TRUE(screen.contains(preview->frameGeometry())) << "on screen";
                          auto* result = child<QTableView>(preview, "ImportResultView");
                          // All 2,000 rows are shown here, the one to be refused included; it is
                          // missing only from the imported list, which has 1,999.
                          EXPECT_EQ(result->model()->rowCount(), 2000);
                          // The 40 criteria and two more columns; the name stands in column 1.
                          EXPECT_EQ(result->model()->columnCount(), 42);
                          EXPECT_EQ(child<QTableView>(preview, "ImportSourceView")->model()->rowCount(),
                                    qv::ImportPreview::kShownSourceRows);
                      }),
                      readReport(nullptr)});
    EXPECT_EQ(alternatives().rootCount(), 1999u) << "the row with a word for a number is left out";
}

}  // namespace qvtest

namespace qvtest {

// The preview of a large table (2,000 rows x 40 criteria) on the screens of
// scripts/screenshot: within the screen, its picture kept. Skipped elsewhere.
TEST_F(SpreadsheetFilesWindow, NameColumnChosenByHandNamesTheAlternatives) {
    openLaptopsCriteria();
    importThroughMenu(sheetData("laptops-utf8.csv"), {inPreview([](QWidget* p) {
                          auto* names = child<QComboBox>(p, "ImportNameColumn");
                          // Giving the names to another column frees the earlier one: column 1
                          // goes back to not being imported, and the result view shows the new
                          // names at once, before OK is pressed.
                          names->setCurrentIndex(5);  // "Примечание"
                          EXPECT_EQ(columnTarget(p, 5).toStdString(), "— имена альтернатив");
                          EXPECT_EQ(columnTarget(p, 1).toStdString(), "не импортировать");
                          auto* result = child<QTableView>(p, "ImportResultView");
                          EXPECT_EQ(result->model()->index(0, 1).data().toString().toStdString(), "лёгкий");
                      }),
                      readReport(nullptr)});
    ASSERT_GE(alternatives().rootCount(), 1u);
    EXPECT_EQ(utf8(alternatives().root(0)->text()), "лёгкий");
}

using ScreenFit = MainWindowTest;  // the fixture of the suite's other pictures

TEST_F(ScreenFit, ImportPreviewOfALargeTableOnThisScreen) {
    const QString folder = qEnvironmentVariable("QUORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "pictures only under scripts/screenshot";
    writeBytes(path("large.csv"), largeTable(form->project.criteria));
    ModalScript script;
    script.then(typeFileName(path("large.csv")));
    script.then(inPreview([&](QWidget* preview) {
                          // Gives the window time to be laid out and painted, since both the
                          // geometry check and the picture depend on it.
                          QTest::qWait(200);
                          const QRect screen = preview->screen()->availableGeometry();
                          EXPECT_TRUE(screen.contains(preview->frameGeometry()))
                              << preview->frameGeometry().width() << "x" << preview->frameGeometry().height();
                          // The size is in logical pixels and is multiplied by the scale to name
                          // the real screen: 640x512 at scale 2 gives "fit-1280x1024-scale2". Runs
                          // on different screens thus keep separate pictures.
                          const QString tag = QStringLiteral("fit-%1x%2-scale%3")
                                                  .arg(qRound(preview->screen()->size().width() * preview->devicePixelRatio()))
                                                  .arg(qRound(preview->screen()->size().height() * preview->devicePixelRatio()))
                                                  .arg(preview->devicePixelRatio());
                          // Saving returns false when the folder cannot be written, so a picture
                          // that was not kept fails the test.
                          EXPECT_TRUE(preview->grab().save(QDir(folder).filePath(tag + QStringLiteral("-import-preview.png"))));
                      }, "ImportCancel"));
    script.run([&] { form->ImportAlternativesItem->trigger(); });
    EXPECT_TRUE(script.complete());
}

}  // namespace qvtest
