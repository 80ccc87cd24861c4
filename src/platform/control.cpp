#include "platform/control.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace qv {

namespace {

// Follows the focus of the application and runs the focus events of the
// controls it leaves and enters. It keeps the last focused control of every
// window, so that the focus leaving a window and coming back runs nothing.
class FocusDispatcher : public QObject {
public:
    static FocusDispatcher& instance() {
        static FocusDispatcher* dispatcher = new FocusDispatcher(qApp);
        return *dispatcher;
    }

    void add(QWidget* widget, FocusEvents* events) { controls_.insert(widget, events); }
    void remove(QWidget* widget) { controls_.remove(widget); }

private:
    explicit FocusDispatcher(QObject* parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    }

    // The controls with focus events that hold `widget`, innermost first.
    std::vector<QPointer<QWidget>> chainOf(QWidget* widget) const {
        std::vector<QPointer<QWidget>> chain;
        for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (controls_.contains(w)) chain.emplace_back(w);
        return chain;
    }

    static bool holds(const std::vector<QPointer<QWidget>>& chain, const QWidget* w) {
        for (const auto& c : chain)
            if (c == w) return true;
        return false;
    }

    void fireFor(const QPointer<QWidget>& widget, bool enter) {
        if (!widget) return;
        auto it = controls_.find(widget.data());
        if (it == controls_.end()) return;
        fire(enter ? it.value()->OnEnter : it.value()->OnExit);
    }

    void focusMoved(QWidget* now) {
        if (!now) return;  // the window lost the focus: no control is left
        QWidget* window = now->window();
        auto slot = active_.find(window);
        if (slot == active_.end()) {
            slot = active_.insert(window, QPointer<QWidget>());
            connect(window, &QObject::destroyed, this, [this, window] { active_.remove(window); });
        }
        if (slot.value() == now) return;  // back from another window
        const QPointer<QWidget> previous = slot.value();
        slot.value() = now;

        const auto left = chainOf(previous);
        const auto entered = chainOf(now);
        for (const auto& w : left)
            if (!holds(entered, w)) fireFor(w, false);
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            if (!holds(left, *it)) fireFor(*it, true);
    }

    QHash<QWidget*, FocusEvents*> controls_;
    QHash<QWidget*, QPointer<QWidget>> active_;
};

}  // namespace

FocusEvents::FocusEvents(QWidget* widget) : widget_(widget) { FocusDispatcher::instance().add(widget, this); }

FocusEvents::~FocusEvents() { FocusDispatcher::instance().remove(widget_); }

}  // namespace qv
