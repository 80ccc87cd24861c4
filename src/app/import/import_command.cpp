// "Импорт альтернатив…" and "Экспорт альтернатив…" of the "Файл" menu: a
// spreadsheet file read (with the progress window while it takes a while),
// previewed, and written into the alternatives list as one undo step; the
// alternatives list written out as CSV or XLSX.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "app/form1.h"
#include "app/import/import_preview.h"
#include "app/import/import_report_box.h"
#include "app/method_runs.h"
#include "app/result_windows.h"
#include "files/sheet_import.h"
#include "files/sheet_read.h"
#include "files/sheet_write.h"
#include "platform/boxes.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

QString ui(const char* utf8) { return QString::fromUtf8(utf8); }

// How long a read may take before the progress window shows.
constexpr qint64 kQuietMs = 300;

// Reads the file on a thread of its own while this one keeps the windows
// painted; past a moment the progress window shows, and its "Отмена" ends
// the read. None when the user cancelled.
std::optional<SheetRead> readWithProgress(TCalcBox* box, const std::string& path, const std::string& shownName) {
    // Both flags cross the threads, so they are atomic: cancelled goes from this thread to the
    // reader through the limits, done comes back. They and the result live on this stack, so the
    // function must not return before the join.
    std::atomic<bool> cancelled{false}, done{false};
    SheetLimits limits;
    limits.cancelled = &cancelled;
    SheetRead read;
    std::thread worker([&] {
        // The result is written before done is set, and this thread reads it only after the join,
        // so it needs no lock.
        read = readSheetFile(path, shownName, limits);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // Holds a value exactly while the progress window is up, so it also serves as the "window
    // shown" flag.
    std::optional<RunInputFilter> input;
    while (!done) {
        if (!input && clock.elapsed() > kQuietMs) {
            // The box outlives this call, and a cancel request left from an earlier use would end
            // this read at once.
            box->clearCancelRequest();
            box->ProgressBar1->setRange(0, 0);  // a read tells no steps
            box->show();
            input.emplace(box);
        }
        if (input) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // A cancel only raises the flag; the loop goes on until the reader has noticed it and
            // set done.
            if (box->cancelRequested()) cancelled = true;
        }
        // Keeps the wait from using a whole processor core, at the cost of noticing the end up to
        // about 2 ms late.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    if (input) {
        input.reset();
        box->close();
        box->ProgressBar1->setRange(0, 100);
    }
    // A cancel wins even if the read completed meanwhile. A read that failed by itself is returned
    // instead, without a book but with its message.
    if (cancelled) return std::nullopt;
    return read;
}

// Only the last suffix is cut: "cars.v2.dat" gives "cars.v2".
QString baseName(const QString& file, const char* fallback) {
    return file.isEmpty() ? ui(fallback) : QFileInfo(file).completeBaseName();
}

}  // namespace

void TForm1::wireSpreadsheetFiles() {
    ImportAlternativesItem = new QAction(ui("&Импорт альтернатив…"), N1);
    ImportAlternativesItem->setObjectName(QStringLiteral("ImportAlternativesItem"));
    ExportAlternativesItem = new QAction(ui("&Экспорт альтернатив…"), N1);
    ExportAlternativesItem->setObjectName(QStringLiteral("ExportAlternativesItem"));
    // After the list commands and the report, before "Выход".
    N1->insertAction(N7, ImportAlternativesItem);
    // Each insertion goes directly before N7, so the order of these two calls is the order in the
    // menu: import, then export.
    N1->insertAction(N7, ExportAlternativesItem);
    QObject::connect(ImportAlternativesItem, &QAction::triggered, this, [this] { runGuarded([this] { ImportAlternativesClick(); }); });
    QObject::connect(ExportAlternativesItem, &QAction::triggered, this, [this] { runGuarded([this] { ExportAlternativesClick(); }); });

    ImportDialog = new FileDialog("ImportDialog", FileDialog::Kind::Open, this);
    ImportDialog->SetFilter(ui("Таблица (*.xlsx, *.ods, *.csv, *.tsv)|*.xlsx;*.ods;*.csv;*.tsv;*.txt|"
                               "Любой файл, (*.*)|*.*"));
    // The folder of the table last imported, else that of the lists.
    ImportDialog->StartFolder = [this] {
        const QString& near = !ImportDialog->FileName().isEmpty() ? ImportDialog->FileName()
                              : !alternativesFile.isEmpty()       ? alternativesFile
                                                                  : criteriaFile;
        return near.isEmpty() ? QString() : QFileInfo(near).absolutePath();
    };
    ExportDialog = new FileDialog("ExportDialog", FileDialog::Kind::Save, this);
    ExportDialog->SetDefaultExt(QStringLiteral("xlsx"));
    // The order matters: ExportAlternativesClick takes filter 2 to mean CSV.
    ExportDialog->SetFilter(ui("Книга Excel, (*.xlsx)|*.xlsx|Таблица CSV в UTF-8 с «;», (*.csv)|*.csv"));
    ExportDialog->OnAccept = [](const QString& name) { return mayReplace(name, QString()); };
}

void TForm1::ImportAlternativesClick() {
    FinishTyping();
    if (!ImportDialog->Execute()) return;
    ImportAlternativesFrom(ImportDialog->FileName());
}

// True only when rows were written. A cancelled or failed read, a rejected preview and a plan
// without accepted rows all return false before the list is touched.
bool TForm1::ImportAlternativesFrom(const QString& path) {
    const std::string shownName = fromQString(QFileInfo(path).fileName());
    std::optional<SheetRead> read = readWithProgress(CalcBox, fileSystemPath(path), shownName);
    if (!read) return false;
    if (!read->book) {
        showMessage(read->message);
        return false;
    }
    ImportPreview preview(std::move(*read->book), shownName, project.criteria, project.alternatives.empty(), this);
    if (preview.exec() != QDialog::Accepted) return false;
    // A reference into the preview window, which therefore has to live until the report below has
    // been shown.
    const ImportPlan& plan = preview.plan();
    if (plan.acceptedRows == 0) return false;
    {
        // Lives to the closing brace, so the list change and the refresh after it fall within one
        // undo step, which ends before the report opens.
        const auto step = HistoryAction::command(history);
        Node* first = applyImport(project.alternatives, project.criteria, plan, preview.replaceList());
        AlternativesChanged();
        PageControl1->SetActivePage(TabSheet2);
        if (first) {
            project.alternatives.select(first);
            TreeView2->MakeVisible(first);
        }
    }
    if (plan.refusedRows > 0 || plan.lossyTexts > 0) showImportReport(plan, shownName, this);
    return true;
}

void TForm1::ExportAlternativesClick() {
    FinishTyping();
    const QString folder = alternativesFile.isEmpty() ? QString() : QFileInfo(alternativesFile).absolutePath() + QLatin1Char('/');
    // The name of the last export is proposed again. Without one, the list "/d/cars.dat" gives
    // "/d/cars.xlsx", and a list without a file gives "Альтернативы.xlsx" with no folder.
    const QString previous = ExportDialog->FileName();
    ExportDialog->SetFileName(previous.isEmpty() ? folder + baseName(alternativesFile, "Альтернативы") + QStringLiteral(".xlsx")
                                                 : previous);
    if (!ExportDialog->Execute()) return;
    const QString name = ExportDialog->FileName();
    // The suffix decides, and the filter counts only when the suffix is neither of the two:
    // "a.csv" is CSV under either filter, while "a.txt" is CSV under filter 2 and XLSX under
    // filter 1.
    const bool csv = QFileInfo(name).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 ||
                     (QFileInfo(name).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0 &&
                      ExportDialog->FilterIndex() == 2);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportTable table = alternativesTable(project);
    const bool ok = csv ? writeAlternativesCsv(fileSystemPath(name), table) : writeAlternativesXlsx(fileSystemPath(name), table);
    // The wait cursor goes before the error message, which waits for the user.
    QApplication::restoreOverrideCursor();
    if (!ok)
        showMessage("Ошибка.\nСписок альтернатив не может быть экспортирован в файл «"_cp +
                    fromQString(QFileInfo(name).fileName()) + "»."_cp);
}

}  // namespace qv
