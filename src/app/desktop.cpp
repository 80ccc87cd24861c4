// What a desktop program does beside its own commands: opening list files
// named on the command line or dropped onto the window, a caption naming
// the open files, dialogs that start by the lists' files, shortcuts and Alt accelerators in the menus, Enter in the
// name fields and the Hurwicz coefficient field, the arrow keys in the
// value field.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "app/form1.h"
#include "app/recent_files.h"
#include "platform/boxes.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

enum class ListKind { Criteria, Alternatives, Other };

ListKind kindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("dmf")) return ListKind::Criteria;
    if (suffix == QLatin1String("dma")) return ListKind::Alternatives;
    return ListKind::Other;
}

std::string nameOf(const QString& path) { return fromQString(QFileInfo(path).fileName()); }

// The caption's part for one list: its file's name (with its folder where
// another open list's file has the same name), "*" while unsaved.
QString listPart(const QString& file, bool unsaved, const char* noname, bool withFolder, const QString& example) {
    QString part = file.isEmpty() ? (!example.isEmpty() ? example : unsaved ? QString::fromLatin1(noname) : QString())
                                  : QFileInfo(file).fileName();
    if (!part.isEmpty() && unsaved) part += QLatin1Char('*');
    if (!file.isEmpty() && withFolder)
        part += QStringLiteral(" (") + QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QLatin1Char(')');
    return part;
}

QString folderOf(const QString& file) { return file.isEmpty() ? QString() : QFileInfo(file).absolutePath(); }

// Where a list's dialogs start: by its own file, else by the other list's,
// else in the last folder used (FileDialog falls back to the home folder).
QString listFolder(const QString& own, const QString& other) {
    if (!own.isEmpty()) return folderOf(own);
    if (!other.isEmpty()) return folderOf(other);
    return lastFolderUsed();
}

}  // namespace

void TForm1::wireDesktop() {
    setAcceptDrops(true);
    wireRecentFiles();
    StatusBar1->OnChange = [this] { UpdateCaption(); };
    StatusBar2->OnChange = [this] { UpdateCaption(); };

    // Enter in a field presses the button the field is for.
    auto enter = [](int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; };
    Edit1->OnKey = [this, enter](int key, Qt::KeyboardModifiers mods) {
        if (!enter(key)) return false;
        if (mods == Qt::NoModifier) Button1->click();
        else if (mods == Qt::ShiftModifier) Button2->click();
        else return false;
        return true;
    };
    Edit4->OnKey = [this, enter](int key, Qt::KeyboardModifiers mods) {
        if (!enter(key) || mods != Qt::NoModifier) return false;
        Button7->click();
        return true;
    };
    Edit6->OnKey = [this, enter](int key, Qt::KeyboardModifiers mods) {
        if (!enter(key) || mods != Qt::NoModifier) return false;
        Button11->click();
        return true;
    };
    // The arrow keys step the value as the arrows do.
    Edit5->OnKey = [this](int key, Qt::KeyboardModifiers mods) {
        if (mods != Qt::NoModifier || (key != Qt::Key_Up && key != Qt::Key_Down)) return false;
        if (UpDown1->isEnabled()) UpDown1Click(key == Qt::Key_Up ? UpDownButton::Next : UpDownButton::Previous);
        return true;
    };
    // The dialogs start in the folder of the list's last file opened or
    // saved successfully, else by the other list's file, else in the last
    // folder used (the report: by its last file, else by the lists'), else
    // in the home folder: never where a save has just failed.
    OpenDialog1->StartFolder = [this] { return listFolder(criteriaFile, alternativesFile); };
    SaveDialog1->StartFolder = [this] { return listFolder(criteriaFile, alternativesFile); };
    OpenDialog2->StartFolder = [this] { return listFolder(alternativesFile, criteriaFile); };
    SaveDialog2->StartFolder = [this] { return listFolder(alternativesFile, criteriaFile); };
    SaveDialog3->StartFolder = [this] {
        return reportFile.isEmpty() ? listFolder(criteriaFile, alternativesFile) : folderOf(reportFile);
    };
    UpdateCaption();
}

// The folder comes from the dialog's StartFolder (see wireDesktop): the
// name alone decides, and a name that failed to save is never kept.
void TForm1::proposeSave(FileDialog* saveDialog) {
    const bool criteria = saveDialog == SaveDialog1;
    const QString& own = criteria ? criteriaFile : alternativesFile;
    const QString& example = criteria ? criteriaExample : alternativesExample;
    const QString noname = example.isEmpty() ? QString::fromLatin1(criteria ? "Noname.dmf" : "Noname.dma") : example;
    saveDialog->SetFileName(own.isEmpty() ? noname : own);
}

void TForm1::UpdateCaption() {
    // Two files of one name (a .dmf opened as the alternatives list beside
    // another .dmf) are told apart by their folders.
    const bool sameNames = !criteriaFile.isEmpty() && !alternativesFile.isEmpty() &&
                           QFileInfo(criteriaFile).fileName() == QFileInfo(alternativesFile).fileName() &&
                           QFileInfo(criteriaFile).absolutePath() != QFileInfo(alternativesFile).absolutePath();
    QStringList parts;
    const QString criteriaPart =
        listPart(criteriaFile, !StatusBar1->PanelText(1).empty(), "Noname.dmf", sameNames, criteriaExample);
    const QString alternativesPart =
        listPart(alternativesFile, !StatusBar2->PanelText(1).empty(), "Noname.dma", sameNames, alternativesExample);
    if (!criteriaPart.isEmpty()) parts << criteriaPart;
    if (!alternativesPart.isEmpty()) parts << alternativesPart;
    QString caption = QString::fromUtf8("Расчёт проектов принятия решений");
    if (!parts.isEmpty()) caption += QString::fromUtf8(" — ") + parts.join(QStringLiteral(", "));
    setWindowTitle(caption);
    // The list's panel of the status line tells its whole file path.
    auto wholePath = [](const QString& file) {
        return file.isEmpty() ? QString() : QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    };
    StatusBar1->panel(1)->setToolTip(wholePath(criteriaFile));
    StatusBar2->panel(1)->setToolTip(wholePath(alternativesFile));
}

void TForm1::OpenFiles(const QStringList& paths) {
    QString criteriaGiven, alternativesGiven;
    for (const QString& path : paths) {
        const ListKind kind = kindOf(path);
        if (kind == ListKind::Other) {
            showMessage("Файл «"_cp + nameOf(path) +
                        "» не является файлом списка критериев (*.dmf) или списка альтернатив (*.dma) и не будет открыт."_cp);
            continue;
        }
        QString& given = kind == ListKind::Criteria ? criteriaGiven : alternativesGiven;
        if (!given.isEmpty()) {
            showMessage("Файл «"_cp + nameOf(path) + "» не будет открыт: "_cp +
                        (kind == ListKind::Criteria ? "список критериев"_cp : "список альтернатив"_cp) +
                        " открывается из файла «"_cp + nameOf(given) + "»."_cp);
            continue;
        }
        // A file that was not opened (missing, refused, or the user stayed
        // with the list) leaves the list to the next file of its kind.
        if (OpenListFile(kind == ListKind::Criteria, path)) given = path;
    }
}

// The same command as the menu's: its question about unsaved changes
// first, then the file as if confirmed in its dialog.
bool TForm1::OpenListFile(bool asCriteria, const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (asCriteria) {
        if (!offerSaveCriteria()) return false;
        OpenDialog1->SetFileName(absolute);
        return openCriteria(true);
    }
    if (!offerSaveAlternatives()) return false;
    OpenDialog2->SetFileName(absolute);
    return openAlternatives(true);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasUrls()) return;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

void TForm1::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    // The boxes the files may ask for run after the drop has ended.
    QMetaObject::invokeMethod(this, [this, paths] { runGuarded([&] { OpenFiles(paths); }); }, Qt::QueuedConnection);
}

}  // namespace qv
