// Closing the main window, and opening a list over unsaved changes: each list
// with unsaved data is offered for saving first. A list the user asked to
// keep is never lost: Cancel (Escape, the box's close button) keeps
// everything as it is, and so does a save that was cancelled or failed.
#include <QCloseEvent>

#include "app/form1.h"
#include "app/recovery.h"
#include "platform/boxes.h"
#include "platform/guard.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;

void TForm1::closeEvent(QCloseEvent* event) {
    // The desktop session is ending: the unsaved lists stay as copies for
    // the next start, and nobody is there to answer a question.
    if (recovery && recovery->sessionEnding()) {
        recovery->keepAndEnd();
        SaveGeometry();
        event->accept();
        return;
    }
    bool mayClose = false;
    runGuarded([&] { mayClose = closeQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    if (recovery) recovery->windowClosed();  // saved or given up: no copies left
    SaveGeometry();
    event->accept();
}

bool TForm1::closeQuery() { return offerSaveCriteria() && offerSaveAlternatives(); }

// Both context lines go to the first page's status line.
bool TForm1::offerSaveCriteria() {
    return offerSave(StatusBar1, "В списке критериев имеются несохранённые данные. Сохранить список критериев ?"_cp,
                     "Сохранение списка критериев (*.mdf)"_cp, SaveDialog1);
}

bool TForm1::offerSaveAlternatives() {
    return offerSave(StatusBar2,
                     "В списке альтернатив имеются несохранённые данные. Сохранить список альтернатив ?"_cp,
                     "Сохранение списка альтернатив (*.mda)"_cp, SaveDialog2);
}

bool TForm1::offerSave(StatusBar* markBar, const std::string& question, const std::string& contextLine,
                       FileDialog* saveDialog) {
    FinishTyping();  // what is still being typed is a change to offer
    if (markBar->PanelText(1).empty()) return true;
    switch (askYesNoCancel("Редактор проектов принятия решений"_cp, question)) {
    case QuestionAnswer::Cancel:
        return false;
    case QuestionAnswer::No:
        return true;
    case QuestionAnswer::Yes:
        break;
    }
    SetContextLine(StatusBar1, contextLine);
    proposeSave(saveDialog);
    saveDialog->Execute();  // a confirmed name saves the list and clears its mark
    return markBar->PanelText(1).empty();
}

}  // namespace qv
