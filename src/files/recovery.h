// Recovery copies of unsaved lists: while a list has changes that are not
// saved, a copy of it (the very bytes saving would write) is kept in a folder
// of the user's, with a small record beside it saying which list it is, the
// file it belongs to, when it was changed and which running instance of the
// program owns it. After a crash the next start finds the copies whose owner
// no longer runs and offers them back.
//
// Files of one list of one instance (its "slot"), all in the folder:
//   <token>-<list>.rec            the record
//   <token>-<list>-<n>.dmf|.dma   the copy the record names (n counts up)
// A new copy goes under a new name, then the record is replaced to name it,
// then the old copy goes: whatever moment a crash picks, the record names a
// whole copy whose size and checksum it holds. Every file is written to a
// temporary name, flushed and renamed, so no name ever shows half a file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qv::recovery {

enum class ListKind { Criteria, Alternatives };

// One running instance of the program: its process, the boot it runs in,
// and when the process started (a process id used again after the owner
// ended belongs to another process that started later).
struct Owner {
    long pid = 0;
    std::string bootId;
    std::uint64_t startTicks = 0;
    bool operator==(const Owner&) const = default;
};

// This process.
Owner currentOwner();
// Whether the instance still runs: the same boot, its process there, not
// ended (a process killed but not yet reaped by its parent stays listed as
// a zombie) and started when the owner's did.
bool isRunning(const Owner& owner);

// When copies are written: at most a second after the first change that
// follows a pause, and while changes keep coming at least every three
// seconds; a burst that ends is copied a second after its last change.
// Times are milliseconds on any steady clock.
class CopySchedule {
public:
    static constexpr std::int64_t kDelayMs = 1000;
    static constexpr std::int64_t kLongestDelayMs = 3000;

    // A change at `nowMs`: the time by which the copy is due.
    std::int64_t changed(std::int64_t nowMs);
    // The copy was handed over at `nowMs`: nothing is due until the next change.
    void copied(std::int64_t nowMs);
    // Nothing is due any more (the list was saved or given up).
    void cancel() { due_.reset(); }
    std::optional<std::int64_t> due() const { return due_; }

private:
    std::optional<std::int64_t> due_;
    bool afterPause_ = true;  // the first change still waiting followed a pause
    std::optional<std::int64_t> lastChangeMs_;
    std::optional<std::int64_t> lastCopyMs_;
};

// The state of a list's file when the list was last opened from or saved to
// it: a later save asks before replacing a file that changed since.
struct FileStamp {
    std::int64_t modifiedNs = 0;
    std::uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of a file as it is now; none when it cannot be found.
std::optional<FileStamp> stampOf(const std::string& path);

struct Record {
    ListKind kind = ListKind::Criteria;
    std::string file;  // the list's file as the file system spells it; empty: never saved
    std::optional<FileStamp> fileStamp;
    std::int64_t changedMs = 0;  // the last change, milliseconds since 1970 (UTC)
    Owner owner;
    std::string copyName;  // the copy's name in the folder
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
};

std::string formatRecord(const Record& record);
// None when the text is not a whole record of this program.
std::optional<Record> parseRecord(std::string_view text);

// The checksum a record keeps of its copy (64-bit FNV-1a).
std::uint64_t checksumOf(std::string_view bytes);

// A copy found in the folder whose owner no longer runs.
struct FoundCopy {
    std::string recordName;      // the record's name in the folder
    std::optional<Record> record;  // none: the record is damaged
    // The copy's bytes when the record and the copy are whole (the size and
    // checksum agree and the bytes are a list); none: damaged.
    std::optional<std::string> bytes;
    bool whole() const { return record && bytes; }
};

// The recovery folder and the files in it.
class Store {
public:
    explicit Store(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }

    // Creates the folder (and the folders above it) when missing; the
    // recovery folder itself for the user alone (0700). False when copies
    // cannot be written there.
    bool prepare() const;

    // Writes `bytes` as the copy of list `record.kind` of instance `token`
    // and the record beside it (the record's copy name, size and checksum
    // are filled in here). False when they could not be written; a whole
    // earlier copy is then still there.
    bool save(const std::string& token, Record record, std::string_view bytes);

    // Removes every file of one list of one instance.
    void remove(const std::string& token, ListKind kind) const;

    // The copies of instances that no longer run, oldest change first;
    // damaged ones with what could be read of them. A whole copy equal to
    // the file it belongs to (a save that ended just after it wrote the
    // file) holds nothing to restore: it is removed, not found.
    std::vector<FoundCopy> findLost() const;

    // Removes a found copy with its record and every other file of its slot.
    void discard(const FoundCopy& found) const;

    // A write that replaces a list file goes through a temporary file beside
    // it. Before that file is made, a note here names it and its owner, so
    // that a write killed half-way leaves nothing behind for good: the next
    // start removes the temporary files of instances that no longer run.
    // Returns the note's name; empty when it could not be written (the save
    // goes on without one).
    std::string noteTemporary(const std::string& token, const Owner& owner, const std::string& temporary);
    // The temporary file is gone (renamed into place or removed): so is its note.
    void dropNote(const std::string& noteName) const;
    // Removes the temporary files that notes of instances no longer running
    // name, and those notes; every other file stays. Returns how many
    // temporary files were removed.
    int removeLeftovers() const;

    // Runs between writing a temporary file and renaming it (the tests
    // stop a writer there).
    std::function<void(const std::string& temporary)> beforeRename;

private:
    bool writeAtomically(const std::string& name, std::string_view bytes) const;
    std::string path(const std::string& name) const;

    std::string folder_;
    std::uint64_t generation_ = 0;      // the writer's thread
    std::uint64_t noteGeneration_ = 0;  // the window's thread
};

// A random name that sets the files of one instance apart from another's.
std::string newToken();

// Writes and removes copies on a thread of its own, so that the window's
// thread only formats the bytes. For each list only the latest request
// waiting counts: a burst of changes costs one write.
class Writer {
public:
    // `done` runs on the writer's thread after each request: the list and
    // whether the copy (or its removal) succeeded.
    Writer(Store& store, std::string token, std::function<void(ListKind, bool)> done);
    ~Writer();  // finishes what is waiting, then stops
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void save(Record record, std::string bytes);
    void remove(ListKind kind);
    // Returns when every request made so far has been carried out.
    void waitIdle();

    const std::string& token() const { return token_; }

private:
    struct Request {
        bool save = false;
        Record record;
        std::string bytes;
    };
    void run();

    Store& store_;
    std::string token_;
    std::function<void(ListKind, bool)> done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Request> waiting_[2];
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qv::recovery
