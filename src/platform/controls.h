// The controls of the windows: Qt widgets with the event semantics the
// handlers rely on. Each control carries its name as Qt object name and
// exposes its events as handler slots (OnClick, OnChange, OnEnter, OnExit)
// that run inside the failure guard.
//
// Texts crossing these controls are CP1251 (Text/SetText); Qt's own QString
// API stays available for everything else (enabled, read-only, checked ...).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guard.h"

namespace qv {

// ---- focus events ---------------------------------------------------------
//
// OnEnter runs when the focus moves into the control (for a container: into
// one of its controls) from a control outside it; OnExit when it moves out
// to a control outside it. Containers enter before the control that got the
// focus, outermost first; exits run innermost first, before the enters.
// Only moves within one window count: a message box or another window taking
// the focus for a while, and the focus coming back, run nothing.
class FocusEvents {
public:
    Handler OnEnter;
    Handler OnExit;

    FocusEvents(const FocusEvents&) = delete;
    FocusEvents& operator=(const FocusEvents&) = delete;

protected:
    explicit FocusEvents(QWidget* widget);
    ~FocusEvents();

private:
    QWidget* widget_;
};

// A Qt widget with focus events and its object name.
template <typename Base>
class Control : public Base, public FocusEvents {
public:
    Control(const char* name, QWidget* parent) : Base(parent), FocusEvents(this) {
        this->setObjectName(QString::fromLatin1(name));
    }
};

// ---- buttons ----------------------------------------------------------------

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

// ---- text fields --------------------------------------------------------------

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

// Multi-line text, fixed-pitch, without wrapping. The program sets all lines
// at once and reads them back line by line.
//
// A result can run to hundreds of thousands of lines, more than a text
// document fills and lays out quickly. So the lines the program sets are held
// as they are and shown by a light view over the widget that paints only the
// visible lines (with a caret, selection, copying and the keys that move
// through the text). When the user of an editable memo starts to edit (types,
// pastes, double-clicks the text), the text moves into the widget's own
// document and the user edits that; the lines are then read from the
// document. A new SetLines, Add or Clear by the program returns to the view.
class Memo : public Control<QPlainTextEdit> {
public:
    Memo(const char* name, QWidget* parent);

    void SetLines(const std::vector<std::string>& lines);
    void Add(std::string_view line);
    void Clear();
    int LineCount() const;
    std::string Line(int i) const;  // 0-based
    std::vector<std::string> Lines() const;

    // True while the user edits the text in the widget's document.
    bool IsEditing() const { return editing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class LineView;
    friend class LineView;

    // Moves the lines into the document, the caret and selection along.
    void startEditing();
    // Back to the view (the document emptied); the caller sets the lines.
    void stopEditing();

    // The lines as the program set them, while the view shows them.
    std::vector<std::string> lines_;
    LineView* view_ = nullptr;
    bool editing_ = false;
    bool settingText_ = false;
};

// ---- numbers ---------------------------------------------------------------------

// Horizontal track bar from 0 to 100 with a tick at every unit below it.
// OnChange runs when the program changes the position (SetPosition clamps it
// and runs nothing when it stays), and on every movement by the user: each
// step of a drag, a click on the bar, a key press, a click on the handle,
// even when the position ends where it was.
class TrackBar : public Control<QSlider> {
public:
    TrackBar(const char* name, QWidget* parent);
    Handler OnChange;

    int Position() const { return value(); }
    void SetPosition(int position);
    // While a movement belongs to one gesture of the user: the handle held
    // from press to release, or a burst of wheel turns (it ends when the
    // mouse leaves the bar, a button or key is pressed, or the focus moves).
    // Each gesture has its own serial number.
    bool InGesture() const { return pressed_ || inWheel_; }
    long GestureSerial() const { return gestureSerial_; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool pressed_ = false;
    bool inWheel_ = false;
    bool wheelBurst_ = false;
    long gestureSerial_ = 0;
    bool changedWhilePressed_ = false;
};

enum class UpDownButton { Next, Previous };  // the upper and the lower arrow

// Two small arrow buttons that never take the focus; OnClick tells which
// arrow was pressed.
class UpDown : public Control<QWidget> {
public:
    UpDown(const char* name, QWidget* parent);
    std::function<void(UpDownButton)> OnClick;

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

private:
    QToolButton* up_;
    QToolButton* down_;
};

// ---- static texts and frames ------------------------------------------------------

class GroupBox : public Control<QGroupBox> {
public:
    GroupBox(const char* name, const QString& caption, QWidget* parent);
};

// A text field with a sunken border (the completion marks).
class StaticText : public Control<QLabel> {
public:
    StaticText(const char* name, QWidget* parent);
    std::string Text() const { return text_; }
    void SetText(std::string_view cp1251);

private:
    std::string text_;
};

// A status line with two panels (600 and 235 pixels wide).
class StatusBar : public Control<QFrame> {
public:
    StatusBar(const char* name, QWidget* parent);
    // Runs when a panel's text changes.
    Handler OnChange;
    std::string PanelText(int panel) const;
    void SetPanelText(int panel, std::string_view cp1251);
    QLabel* panel(int i) const { return labels_[static_cast<std::size_t>(i)]; }

private:
    std::array<QLabel*, 2> labels_{};
    std::array<std::string, 2> texts_;
};

// The notebook. OnChange runs when the user turns to another page;
// SetActivePage turns the page without running it.
class PageControl : public Control<QTabWidget> {
public:
    PageControl(const char* name, QWidget* parent);
    Handler OnChange;

    QWidget* ActivePage() const { return currentWidget(); }
    void SetActivePage(QWidget* page);

private:
    bool settingPage_ = false;
};

}  // namespace qv
