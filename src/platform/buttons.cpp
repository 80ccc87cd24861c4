/*
 * Forwards Qt's click and toggle signals to the OnClick handlers through fire, and turns Enter
 * into a click.
 */
#include "platform/buttons.h"

#include <QKeyEvent>

namespace qv {

Button::Button(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setText(caption);
    // Otherwise Enter pressed elsewhere in a dialog could click this button.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { fire(OnClick); });
}

void Button::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that bit is masked out; Ctrl+Enter still goes to
    // QPushButton.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isEnabled()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

CheckBox::CheckBox(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setText(caption);
    connect(this, &QCheckBox::toggled, this, [this] { fire(OnClick); });
}

RadioButton::RadioButton(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setText(caption);
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        // The button that loses the choice emits toggled(false), which must not run its handler.
        if (checked) fire(OnClick);
    });
}

}  // namespace qv
