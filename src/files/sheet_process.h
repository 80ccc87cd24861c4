// A spreadsheet parsed in a child process of its own: a library that fails on
// a hostile file (an assertion, a crash, a loop) takes down only that process.
#pragma once

#include <functional>
#include <string>

#include "files/sheet_read.h"

namespace qv {

// Runs `parse` in a child process and brings its result back. A child that
// dies, says nothing sound or takes longer than `seconds` gives
// `failureMessage`; the limits' cancel request ends the child and gives a
// read with no book and no message. Where no child can be made, `parse`
// runs here.
SheetRead readInChildProcess(const std::function<SheetRead()>& parse, const SheetLimits& limits,
                             const std::string& failureMessage, int seconds);

// The bytes a read travels in from the child, and back (none: not sound).
std::string packSheetRead(const SheetRead& read);
std::optional<SheetRead> unpackSheetRead(std::string_view bytes);

}  // namespace qv
