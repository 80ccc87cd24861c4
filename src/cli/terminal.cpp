// What reaches stderr: the tool's messages and the boxes' texts on one line
// each, and the progress line shown while a long run works on a terminal.
#include "cli/terminal.h"

#include <cstdio>

#include "runtime/text.h"

namespace qv::cli {

// Messages first flush what stdio holds for stdout, so that text printed earlier does not turn up
// after them, then go to stderr. The progress calls only update the counters and leave it to
// draw() to rewrite one line in place; begin() and algorithmicError() clear that line first.
void printMessage(const std::string& utf8) {
    std::fflush(stdout);
    std::fputs(utf8.c_str(), stderr);
    std::fputc('\n', stderr);
}

void printToolMessage(const std::string& utf8) { printMessage("quorvane-cli: " + utf8); }

std::string oneLine(const std::string& cp1251) {
    std::string text = toUtf8(cp1251);
    for (char& ch : text)
        if (ch == '\n') ch = ' ';
    return text;
}

void TerminalHost::begin(const char* step) {
    finish();
    step_ = step;
    maximum_ = 0;
    position_ = 0;
}

void TerminalHost::finish() {
    if (drawn_) std::fputs("\r\033[K", stderr);
    drawn_ = false;
}

void TerminalHost::progressStart(int maximum) {
    maximum_ = maximum;
    position_ = 0;
    draw();
}

void TerminalHost::progressStep() {
    ++position_;
    draw();
}

void TerminalHost::progressAt(int done, int total) {
    maximum_ = total;
    position_ = done;
    draw();
}

void TerminalHost::algorithmicError() {
    finish();
    printMessage(oneLine(algorithmicErrorText()));
}

void TerminalHost::draw() {
    if (!shown_) return;
    const auto now = Clock::now();
    if (now - start_ < std::chrono::milliseconds(700)) return;
    // Limits redrawing to about ten times a second, however often the work steps.
    if (drawn_ && now - drawnAt_ < std::chrono::milliseconds(100)) return;
    drawnAt_ = now;
    drawn_ = true;
    // The multiplication is done in long long, so 30000000 of 40000000 gives 75 without
    // overflowing int; a maximum of zero shows 0% instead of dividing.
    const long long percent = maximum_ > 0 ? 100LL * position_ / maximum_ : 0;
    std::fprintf(stderr, "\r%s: %lld%%\033[K", step_, percent);
    std::fflush(stderr);
}

}  // namespace qv::cli
