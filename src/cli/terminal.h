// What reaches stderr: the tool's messages and the boxes' texts on one line
// each, and the progress line shown while a long run works on a terminal.
#pragma once

#include <chrono>
#include <string>

#include "analysis/methodhost.h"

namespace qv::cli {

// Writes a message (UTF-8) with a line end to stderr; the tool's own have
// "quorvane-cli: " before them.
void printMessage(const std::string& utf8);
void printToolMessage(const std::string& utf8);

// A box's text (CP1251) on one line, in UTF-8: its line breaks become blanks.
std::string oneLine(const std::string& cp1251);

// Progress on stderr once the work has taken longer than a moment (counted
// from the host's making), and only when stderr is a terminal; nothing else
// of a method reaches the outside.
class TerminalHost : public MethodHost {
public:
    explicit TerminalHost(bool shown) : shown_(shown) {}
    ~TerminalHost() override { finish(); }

    // The step's name (UTF-8) for the progress line.
    void begin(const char* step);
    // Clears the progress line.
    void finish();

    void progressStart(int maximum) override;
    void progressStep() override;
    // For work that counts its own steps (the pages of a report).
    void progressAt(int done, int total);
    void processEvents() override {}
    void algorithmicError() override;

private:
    using Clock = std::chrono::steady_clock;
    void draw();

    bool shown_;
    const char* step_ = "";
    Clock::time_point start_ = Clock::now();
    Clock::time_point drawnAt_;
    bool drawn_ = false;
    int maximum_ = 0;
    int position_ = 0;
};

}  // namespace qv::cli
