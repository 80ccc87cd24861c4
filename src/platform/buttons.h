// Buttons, check boxes and radio buttons.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/control.h"

namespace qv {

// Enter and Return press a focused button, as Space does.
class Button : public Control<QPushButton> {
public:
    Button(const char* name, const QString& caption, QWidget* parent);
    Handler OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// OnClick runs whenever the box becomes checked or unchecked, by the user or
// by the program.
class CheckBox : public Control<QCheckBox> {
public:
    CheckBox(const char* name, const QString& caption, QWidget* parent);
    Handler OnClick;
};

// OnClick runs when the button becomes the chosen one of its group, by the
// user or by setChecked(true); a click on the chosen button runs nothing.
class RadioButton : public Control<QRadioButton> {
public:
    RadioButton(const char* name, const QString& caption, QWidget* parent);
    Handler OnClick;
};

}  // namespace qv
