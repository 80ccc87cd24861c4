// The base of every control: its object name and its focus events.
#pragma once

#include <QWidget>

#include "platform/guard.h"

namespace qv {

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

}  // namespace qv
