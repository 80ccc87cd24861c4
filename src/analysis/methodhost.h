// What a method run does outside its own text: the progress window, the
// processing of pending events and the "algorithmic error" box. The window
// layer implements it; the core tests use a silent or recording host.
#pragma once

#include <string>

namespace qv {

class MethodHost {
public:
    virtual ~MethodHost() = default;
    // Sets the progress position to 0 and its maximum to `maximum`.
    virtual void progressStart(int maximum) = 0;
    // Advances the progress position by one.
    virtual void progressStep() = 0;
    // Lets the windows repaint (user input reaches only the progress
    // window). Throws RunCancelled when the user asked the run to stop.
    virtual void processEvents() = 0;
    // Shows algorithmicErrorText() in a modal message box.
    virtual void algorithmicError() = 0;
};

// Thrown by a host's processEvents when the user cancelled the run: the
// run stops where it is, and whoever started it puts everything back as it
// was before. Not a failure: no box reports it.
struct RunCancelled {};

// A host that does nothing (benchmarks, tests that do not look at it).
class SilentHost : public MethodHost {
public:
    void progressStart(int) override {}
    void progressStep() override {}
    void processEvents() override {}
    void algorithmicError() override {}
};

// "Алгоритмическая ошибка:\nобратитесь к разработчику этого программного обеспечения."
const std::string& algorithmicErrorText();

}  // namespace qv
