// One-line text fields: the edit and the combo box.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <string>
#include <string_view>

#include "platform/control.h"

namespace qv {

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in a text field reach the window's undo
// and redo commands instead of the field's own undo of its text.
void leaveUndoKeysToWindow(QWidget* field);

// Single-line field. OnChange runs on every change of the text, typed or set
// by the program; SetText with the present text runs nothing. The maximum
// length limits what the user types or pastes, never a text set by the
// program (0: no limit). What the user pastes is taken as one line: up to
// its first line end, other control characters as blanks.
class Edit : public Control<QLineEdit> {
public:
    Edit(const char* name, QWidget* parent);
    Handler OnChange;
    // A key the window gives a meaning in this field (Enter, the arrow
    // keys); true when the handler took it, so the field does nothing more.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> OnKey;

    std::string Text() const;
    void SetText(std::string_view cp1251);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int maxLength_ = 0;
    bool settingText_ = false;
};

// Editable text field with a drop-down button and an empty list. OnChange
// runs only when the user changes the text (typing, deleting, pasting);
// SetText never runs it. What the user pastes is taken as one line, as in Edit.
class ComboBox : public Control<QComboBox> {
public:
    ComboBox(const char* name, QWidget* parent);
    Handler OnChange;

    std::string Text() const;
    void SetText(std::string_view cp1251);

private:
    const int noLimit_ = 0;
    bool settingText_ = false;
};

}  // namespace qv
