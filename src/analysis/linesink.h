// Where a method's text goes, one line at a time: into the lines of a result
// window, or straight on to the files of the command-line tool, so that a
// text of millions of lines need not be held whole.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv {

class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void push_back(std::string line) = 0;
};

// Appends to a list of lines (a result window's memo takes them at once).
class LinesInto final : public LineSink {
public:
    explicit LinesInto(std::vector<std::string>& lines) : lines_(lines) {}
    void push_back(std::string line) override { lines_.push_back(std::move(line)); }

private:
    std::vector<std::string>& lines_;
};

}  // namespace qv
