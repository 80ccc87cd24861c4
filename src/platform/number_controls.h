// Controls that set a number: the track bar and the up-down arrows.
#pragma once

#include <QSlider>
#include <QToolButton>
#include <QWidget>

#include "platform/control.h"

namespace qv {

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

}  // namespace qv
