// What a desktop program does beside its own commands: opening list files
// named on the command line or dropped onto the window, a caption naming
// the open files, shortcuts and Alt accelerators in the menus, Enter in the
// name fields and the Hurwicz coefficient field, the arrow keys in the
// value field.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "app/form1.h"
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

// The caption's part for one list: its file's name, "*" while unsaved.
QString listPart(const QString& file, bool unsaved, const char* noname) {
    QString part = file.isEmpty() ? (unsaved ? QString::fromLatin1(noname) : QString()) : QFileInfo(file).fileName();
    if (!part.isEmpty() && unsaved) part += QLatin1Char('*');
    return part;
}

}  // namespace

void TForm1::wireDesktop() {
    setAcceptDrops(true);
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
    // saved successfully (the report: its last file, else the criteria
    // list's), else in the home folder: never where a save has just failed.
    auto folderOf = [](const QString& file) { return file.isEmpty() ? QString() : QFileInfo(file).absolutePath(); };
    OpenDialog1->StartFolder = [this, folderOf] { return folderOf(criteriaFile); };
    SaveDialog1->StartFolder = [this, folderOf] { return folderOf(criteriaFile); };
    OpenDialog2->StartFolder = [this, folderOf] { return folderOf(alternativesFile); };
    SaveDialog2->StartFolder = [this, folderOf] { return folderOf(alternativesFile); };
    SaveDialog3->StartFolder = [this, folderOf] { return folderOf(reportFile.isEmpty() ? criteriaFile : reportFile); };
    UpdateCaption();
}

void TForm1::UpdateCaption() {
    QStringList parts;
    const QString criteriaPart = listPart(criteriaFile, !StatusBar1->PanelText(1).empty(), "Noname.dmf");
    const QString alternativesPart = listPart(alternativesFile, !StatusBar2->PanelText(1).empty(), "Noname.dma");
    if (!criteriaPart.isEmpty()) parts << criteriaPart;
    if (!alternativesPart.isEmpty()) parts << alternativesPart;
    QString caption = QString::fromUtf8("Расчёт проектов принятия решений");
    if (!parts.isEmpty()) caption += QString::fromUtf8(" — ") + parts.join(QStringLiteral(", "));
    setWindowTitle(caption);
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
        given = path;
        // The same command as the menu's: its question about unsaved
        // changes first, then the file as if confirmed in its dialog.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (kind == ListKind::Criteria) {
            if (!offerSaveCriteria()) continue;
            OpenDialog1->SetFileName(absolute);
            OpenDMP();
        } else {
            if (!offerSaveAlternatives()) continue;
            OpenDialog2->SetFileName(absolute);
            OpenDMA();
        }
    }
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
