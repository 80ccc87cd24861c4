// The "Файл" menu's list commands: open and save the criteria list (.dmf)
// and the alternatives list (.dma).
//
// Opening a list over unsaved changes of that list first asks whether to
// save them; saving onto an existing file other than the list's own asks
// before replacing it. Each list remembers the file it was last opened from
// or saved to.
#include <QFile>
#include <QFileInfo>

#include "app/form1.h"
#include "app/recovery.h"
#include "files/listfile.h"
#include "platform/boxes.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;


bool TForm1::mayReplace(const QString& name, const QString& own) {
    const QFileInfo info(name);
    if (!info.exists() || info.isDir() || sameFile(name, own)) return true;
    const std::string question = "Файл «"_cp + fromQString(info.fileName()) + "» уже существует. Заменить его?"_cp;
    return askQuestion(applicationTitle(), question, true);  // "Нет" by default: the file is someone's
}

void TForm1::N2Click() {
    if (!offerSaveCriteria()) return;
    OpenDialog1->Execute();
}

void TForm1::N3Click() {
    if (!offerSaveAlternatives()) return;
    OpenDialog2->Execute();
}

// Saving proposes the list's own file, wherever the open dialog was last.
void TForm1::N5Click() {
    FinishTyping();
    proposeSave(SaveDialog1);
    SaveDialog1->Execute();
}

void TForm1::N6Click() {
    FinishTyping();
    proposeSave(SaveDialog2);
    SaveDialog2->Execute();
}

namespace {
// Reads a list file into `list`. A file whose text holds control characters
// (a picture, a program) is opened only when the user says so. False when
// the list was not replaced; a failed read has shown `failure`.
bool readList(const QString& name, Tree& list, const std::string& notAListQuestion, const std::string& failure) {
    const std::optional<std::string> text = readListText(fileSystemPath(name));
    // Enter must not open a picture as a list: "Нет" is the default.
    if (text && !looksLikeListText(*text) &&
        !askQuestion(applicationTitle(), "Файл «"_cp + fromQString(QFileInfo(name).fileName()) + notAListQuestion,
                     true))
        return false;
    if (!text || !replaceFromListText(*text, list)) {
        showMessage(failure);
        return false;
    }
    return true;
}
}  // namespace

// A list read from a file replaces the whole list, so results computed from
// the old one are no longer current, and no change before it can be undone
// (the list tells the history, which forgets everything).
// A file that cannot be read leaves the list as it was.
void TForm1::OpenDMP() { openCriteria(false); }

void TForm1::OpenDMA() { openAlternatives(false); }

namespace {
// The failure of an open; a file from outside the dialog is named, since
// the user may have given several.
std::string openFailure(const char* list, const QString& name, bool nameTheFile) {
    std::string text = "Ошибка.\n"_cp + toCp1251(list) + " не может быть открыт"_cp;
    if (nameTheFile) text += " из файла «"_cp + fromQString(QFileInfo(name).fileName()) + "»"_cp;
    return text + ".";
}
}  // namespace

bool TForm1::openCriteria(bool nameTheFile) {
    const QString name = OpenDialog1->FileName();
    if (!readList(name, project.criteria, "» не похож на список критериев. Открыть его всё равно?"_cp,
                  openFailure("Список критериев", name, nameTheFile)))
        return false;
    criteriaFile = name;
    criteriaExample.clear();
    UpdateCaption();  // the mark may have been clear already
    PageControl1->SetActivePage(TabSheet1);
    StatusBar1->SetPanelText(1, "");
    history.markSaved(project.criteria);
    ClearCompletionMarks();
    listFileUsed(name, true);
    return true;
}

bool TForm1::openAlternatives(bool nameTheFile) {
    const QString name = OpenDialog2->FileName();
    if (!readList(name, project.alternatives, "» не похож на список альтернатив. Открыть его всё равно?"_cp,
                  openFailure("Список альтернатив", name, nameTheFile)))
        return false;
    alternativesFile = name;
    alternativesExample.clear();
    valuesToFill.clear();
    UpdateCaption();  // the mark may have been clear already
    PageControl1->SetActivePage(TabSheet2);
    StatusBar2->SetPanelText(1, "");
    history.markSaved(project.alternatives);
    ClearCompletionMarks();
    listFileUsed(name, false);
    return true;
}

void TForm1::SaveDMP() {
    if (!writeListFile(fileSystemPath(SaveDialog1->FileName()), project.criteria,
                       recovery ? recovery->temporaryWatch() : nullptr)) {
        showMessage("Ошибка.\nСписок критериев не может быть сохранён."_cp);
        return;
    }
    criteriaFile = SaveDialog1->FileName();
    criteriaExample.clear();
    UpdateCaption();  // the mark may have been clear already
    StatusBar1->SetPanelText(1, "");
    history.markSaved(project.criteria);
    listFileUsed(criteriaFile, true);
}

void TForm1::SaveDMA() {
    if (!writeListFile(fileSystemPath(SaveDialog2->FileName()), project.alternatives,
                       recovery ? recovery->temporaryWatch() : nullptr)) {
        showMessage("Ошибка.\nСписок альтернатив не может быть сохранён."_cp);
        return;
    }
    alternativesFile = SaveDialog2->FileName();
    alternativesExample.clear();
    UpdateCaption();  // the mark may have been clear already
    StatusBar2->SetPanelText(1, "");
    history.markSaved(project.alternatives);
    listFileUsed(alternativesFile, false);
}

}  // namespace qv
