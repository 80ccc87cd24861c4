// Room files: what is read from and written to disk as plain data, never Qt:
// list files, the text report, CSV, recovery copies, spreadsheet files
// (liborcus, libxlsxwriter). It uses the runtime and the model.
//
// List files: one line per node in pre-order, a TAB per level, the node text
// as held, CR LF, CP1251.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/tree.h"

namespace qv {

// The bytes of the list file of `tree`.
std::string formatListFile(const Tree& tree);

// Builds `into` (expected empty) from list-file bytes. A line ends at CR, LF
// or CR LF; a byte 0 ends the text. The depth is the number of leading TABs
// (leading blanks belong to the text). Returns false when a line is two or
// more levels deeper than the one before; `into` then holds the lines before.
bool parseListFile(std::string_view bytes, Tree& into);

// Reads the file at `path` (a file-system path in the platform's encoding)
// and replaces `tree` with its content only when the whole file was read and
// parsed; otherwise `tree` is left exactly as it was and false is returned.
// Only a regular file is read (a pipe or a device could block or never end),
// and only up to its first zero byte, where the text ends.
bool readListFile(const std::string& path, Tree& tree);

// The two steps of readListFile: the text of the file (up to its first zero
// byte; none when it cannot be read), and `tree` replaced by the list that
// text holds (false, `tree` untouched, when a line is too deep).
std::optional<std::string> readListText(const std::string& path);
bool replaceFromListText(std::string_view text, Tree& tree);

// Whether a list file's text holds no control character but TAB, CR and LF:
// a picture or a program opened by mistake holds many.
bool looksLikeListText(std::string_view text);

// Told of the temporary file a replacing write makes beside its target:
// `coming` before the file is made, `gone` once it has been renamed into
// place or removed, so that a record can name what a write killed half-way
// left behind.
struct TemporaryFileWatch {
    std::function<void(const std::string& temporary)> coming;
    std::function<void(const std::string& temporary)> gone;
};

// Writes `tree` to `path`, replacing the file atomically (a temporary file
// beside it, then a rename); where no temporary file can be made beside it,
// writes the file in place. A symbolic link is followed; a device or a pipe
// is written into (a pipe without a reader fails). Returns false when the
// file could not be written.
bool writeListFile(const std::string& path, const Tree& tree, const TemporaryFileWatch* watch = nullptr);

// Writes `bytes` to `path` the same way (shared with the report).
bool writeFileReplacing(const std::string& path, std::string_view bytes, const TemporaryFileWatch* watch = nullptr);

// Writes all of `bytes` to an open descriptor, going on after interruptions.
bool writeAll(int fd, std::string_view bytes);

}  // namespace qv
