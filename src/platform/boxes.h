// Modal boxes and the few application-wide services of the window layer.
// All texts are CP1251, as everywhere in the program. The text of every box
// can be selected with the mouse; Ctrl+C copies the selection, or with
// nothing selected the whole text. A box is wide enough for its caption.
#pragma once

#include <string>

class QWidget;

namespace qv {

// The application title: caption of message and error boxes.
const std::string& applicationTitle();

// A modal box centred on the screen: the application title as caption, the
// text, one OK button, no icon.
void showMessage(const std::string& text);

// A modal box with the given caption and text and the buttons Yes and No,
// no icon, Yes the default unless `noByDefault` (where Yes risks the user's
// list, Enter must not say it). True when the user answered Yes.
bool askQuestion(const std::string& caption, const std::string& text, bool noByDefault = false);

// A question that protects unsaved work: Yes, No and Cancel ("Да", "Нет",
// "Отмена"), Yes the default. Escape and the box's close button cancel.
enum class QuestionAnswer { Yes, No, Cancel };
QuestionAnswer askYesNoCancel(const std::string& caption, const std::string& text);

// A question with three answers named by the caller: `yes` the default,
// `cancel` what Escape and the box's close button give. The box carries
// `objectName`.
QuestionAnswer askThreeWay(const std::string& caption, const std::string& text, const std::string& yes,
                           const std::string& no, const std::string& cancel, const char* objectName);

// The error box of a failure: application title, stop icon, the message
// with "." appended by the error-box rule, one OK button.
void showErrorBox(const std::string& message);

// Lets the windows repaint and handle pending events without taking any
// user input, so nothing can start a second run inside a running one.
void processPendingEvents();

// Shows the math library's reports ("log: SING error") in a message box
// titled with the program's file name.
void installMathReportBox();

}  // namespace qv
