#include "platform/number_controls.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace qv {

TrackBar::TrackBar(const char* name, QWidget* parent) : Control(name, parent) {
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    // A change of the position, by the program or by the user.
    connect(this, &QSlider::valueChanged, this, [this] {
        if (pressed_) changedWhilePressed_ = true;
        fire(OnChange);
    });
    // A user's action that leaves the position where it was (a key press at an
    // end of the range): Qt reports the action but no change of the value.
    connect(this, &QSlider::actionTriggered, this, [this] {
        if (sliderPosition() != value()) return;  // valueChanged follows
        if (pressed_) changedWhilePressed_ = true;
        fire(OnChange);
    });
    // A click on the handle that does not move it reports nothing else.
    connect(this, &QSlider::sliderPressed, this, [this] {
        pressed_ = true;
        ++gestureSerial_;
        changedWhilePressed_ = false;
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        pressed_ = false;
        if (!changedWhilePressed_) fire(OnChange);
    });
}

void TrackBar::SetPosition(int position) { setValue(position); }

void TrackBar::wheelEvent(QWheelEvent* event) {
    if (!wheelBurst_) {
        wheelBurst_ = true;
        ++gestureSerial_;
    }
    inWheel_ = true;
    QSlider::wheelEvent(event);
    inWheel_ = false;
}

void TrackBar::leaveEvent(QEvent* event) {
    wheelBurst_ = false;
    QSlider::leaveEvent(event);
}

void TrackBar::mousePressEvent(QMouseEvent* event) {
    wheelBurst_ = false;
    QSlider::mousePressEvent(event);
}

void TrackBar::keyPressEvent(QKeyEvent* event) {
    wheelBurst_ = false;
    QSlider::keyPressEvent(event);
}

void TrackBar::focusOutEvent(QFocusEvent* event) {
    wheelBurst_ = false;
    QSlider::focusOutEvent(event);
}

UpDown::UpDown(const char* name, QWidget* parent) : Control(name, parent) {
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeArrow = [this, layout](const char* objectName, Qt::ArrowType arrow, UpDownButton which) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setArrowType(arrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, [this, which] { fire(OnClick, which); });
        layout->addWidget(b);
        return b;
    };
    up_ = makeArrow("UpButton", Qt::UpArrow, UpDownButton::Next);
    down_ = makeArrow("DownButton", Qt::DownArrow, UpDownButton::Previous);
}

}  // namespace qv
