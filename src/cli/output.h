// The tool's output files: each is written to a temporary file beside it and
// renamed over it only when the whole run has succeeded; Ctrl+C removes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::cli {

// Makes SIGINT, SIGTERM and SIGHUP remove every temporary output file and
// end the process at once (status 128 + the signal: 130 for SIGINT).
void installInterruptHandler();

// One output file in the making. Nothing appears under its name until
// commit(); a file destroyed without commit() leaves nothing behind (an
// earlier file of that name stays as it was).
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the temporary file for `path`; false (with reason()) when it
    // cannot be made. A path that names a device or a pipe is written into
    // directly.
    bool open(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    // Appends `bytes`; a failure is remembered and reported by commit().
    void write(std::string_view bytes);
    // Whether the bytes go straight into a device or a pipe (no temporary
    // file, nothing to read back).
    bool direct() const { return isOpen() && temp_.empty(); }
    // Appends everything written to `other` so far (which is not direct).
    void writeFrom(OutputFile& other);
    // Makes the file complete under its name; false (with reason()) when it
    // could not be written.
    bool commit();
    const std::string& path() const { return path_; }
    // Why the last open() or commit() failed, in Russian.
    const std::string& reason() const { return reason_; }

private:
    void discard();
    void flush();

    std::string path_;  // the final name (a symbolic link followed)
    std::string temp_;  // empty when written directly
    int slot_ = -1;     // in the interrupt handler's list
    int fd_ = -1;
    int error_ = 0;     // errno of the first failed write
    std::string buffer_;  // written out in large pieces: a text comes a line at a time
    std::string reason_;
};

// A folder made for the outputs: removed again, when it is still empty,
// unless keep() is called (also when the run is interrupted).
class OutputFolder {
public:
    OutputFolder() = default;
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    // Makes `path` (and the folders above it) where it is missing; false,
    // with reason(), when it is not a folder afterwards.
    bool make(const std::string& path);
    void keep();
    const std::string& reason() const { return reason_; }

private:
    void release();
    std::vector<std::string> made_;  // the folders made, the deepest first
    std::vector<int> slots_;
    std::string reason_;
};

// The reason of an errno value, in Russian.
std::string reasonOf(int error);

}  // namespace qv::cli
