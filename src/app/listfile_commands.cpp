// The "Файл" menu's list commands: open and save the criteria list (.dmf)
// and the alternatives list (.dma).
#include <QFile>

#include "app/form1.h"
#include "files/listfile.h"
#include "platform/boxes.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;

namespace {
// A dialog's file name as the file system spells it.
std::string fileSystemPath(const QString& name) { return QFile::encodeName(name).toStdString(); }
}  // namespace

void TForm1::N2Click() { OpenDialog1->Execute(); }

void TForm1::N3Click() { OpenDialog2->Execute(); }

// Saving proposes the name of the file last chosen for opening, if any.
void TForm1::N5Click() {
    if (!OpenDialog1->FileName().isEmpty()) SaveDialog1->SetFileName(OpenDialog1->FileName());
    SaveDialog1->Execute();
}

void TForm1::N6Click() {
    if (!OpenDialog2->FileName().isEmpty()) SaveDialog2->SetFileName(OpenDialog2->FileName());
    SaveDialog2->Execute();
}

// A list read from a file replaces the whole list, so results computed from
// the old one are no longer current. A file that cannot be read leaves the
// list as it was.
void TForm1::OpenDMP() {
    if (!readListFile(fileSystemPath(OpenDialog1->FileName()), project.criteria)) {
        showMessage("Ошибка.\nСписок критериев не может быть открыт."_cp);
        return;
    }
    PageControl1->SetActivePage(TabSheet1);
    StatusBar1->SetPanelText(1, "");
    ClearCompletionMarks();
}

void TForm1::OpenDMA() {
    if (!readListFile(fileSystemPath(OpenDialog2->FileName()), project.alternatives)) {
        showMessage("Ошибка.\nСписок альтернатив не может быть открыт."_cp);
        return;
    }
    PageControl1->SetActivePage(TabSheet2);
    StatusBar2->SetPanelText(1, "");
    ClearCompletionMarks();
}

void TForm1::SaveDMP() {
    if (!writeListFile(fileSystemPath(SaveDialog1->FileName()), project.criteria)) {
        showMessage("Ошибка.\nСписок критериев не может быть сохранён."_cp);
        return;
    }
    StatusBar1->SetPanelText(1, "");
}

void TForm1::SaveDMA() {
    if (!writeListFile(fileSystemPath(SaveDialog2->FileName()), project.alternatives)) {
        showMessage("Ошибка.\nСписок альтернатив не может быть сохранён."_cp);
        return;
    }
    StatusBar2->SetPanelText(1, "");
}

}  // namespace qv
