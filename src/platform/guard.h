// Every event handler runs inside this guard: Qt lets no exception through
// its event loop, and a failure that no handler catches must end only that
// handler, be shown in the error box, and let the program go on.
#pragma once

#include <functional>
#include <utility>

namespace qv {

// The handler of an event without arguments.
using Handler = std::function<void()>;

// Shows the error box for a failure that escaped a handler.
void reportEscapedFailure(const char* message);

// Runs `f`; a qv::Failure or any other std::exception that escapes it is
// shown in the error box. Returns false when `f` failed.
template <typename F>
bool runGuarded(F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        reportEscapedFailure(e.what());
        return false;
    }
}

// Runs an event's handler, if one is assigned, inside the guard.
inline void fire(const Handler& handler) {
    if (handler) runGuarded(handler);
}

template <typename... Args>
void fire(const std::function<void(Args...)>& handler, Args... args) {
    if (handler) runGuarded([&] { handler(args...); });
}

}  // namespace qv
