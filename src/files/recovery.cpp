/*
 * Keeps recovery copies of unsaved lists in a private folder and finds those whose program has
 * ended. CopySchedule tells when a copy is due; Writer carries the request to its own thread,
 * which calls Store::save or Store::remove. A save writes the copy first and then a record with
 * its name, size, checksum and owner, so a record on disk names a complete copy. findLost goes the
 * other way: it skips records whose owner still runs and checks the remaining copies against their
 * records. Notes do the same for temporary files beside list files, which removeLeftovers clears.
 */
#include "files/recovery.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "files/listfile.h"
#include "model/tree.h"

namespace qv::recovery {

namespace {

// Returns at most `limit` bytes and an empty string when the file cannot be opened, so callers
// cannot tell a missing file from an empty one. The buffer is sized by the limit, not by the file,
// because files under /proc report a size of 0.
std::string readSmallFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The id is the same for every process until the next boot. The line end is cut off so that the
// value compares equal to the one read back from a record.
std::string bootId() {
    std::string id = readSmallFile("/proc/sys/kernel/random/boot_id", 128);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// What the stat line of a process tells: its state letter (the 3rd field)
// and its start time in clock ticks since the boot (the 22nd), both counted
// after the name in parentheses, which may hold blanks; none when the
// process is not there.
struct ProcessStat {
    char state = '?';
    std::uint64_t startTicks = 0;
};

std::optional<ProcessStat> processStatOf(const std::string& statPath) {
    const std::string stat = readSmallFile(statPath, 4096);
    // The last ")" is searched, since the process name may itself hold one: in "7 (a) b) S 1" the
    // fields start at " S 1".
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    ProcessStat out;
    // The numbering follows the whole stat line, so the first field after the name is 3. When the
    // loop ends, `field` still holds the 22nd, which is parsed below.
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field)) return std::nullopt;
        if (i == 3) out.state = field.size() == 1 ? field[0] : '?';
    }
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out.startTicks);
    if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return out;
}

const char* kindName(ListKind kind) { return kind == ListKind::Criteria ? "criteria" : "alternatives"; }
const char* copyExtension(ListKind kind) { return kind == ListKind::Criteria ? ".dmf" : ".dma"; }

// The token tells the running instances apart and the kind its two lists; for token T the slot of
// the criteria is "T-criteria". The file names built from it all have this slot in front, which
// belongsToSlot relies on.
std::string slotOf(const std::string& token, ListKind kind) { return token + "-" + kindName(kind); }

constexpr std::string_view kRecordSuffix = ".rec";
constexpr std::string_view kMagic = "Quorvane recovery copy 1";

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A path may hold any byte but the zero: the record keeps one per line, so
// line ends and other controls (and the escape itself) go as %XX.
std::string escape(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F || b == '%') {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Undoes escape in one pass, so a decoded percent sign is not taken for the start of another
// escape: "%2541" gives "%41". An escape cut off at the end or with a character that is no hex
// digit makes the whole text invalid.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

// The whole text must be the number: "12x", a blank in front, an empty text or a value too large
// for the type all fail. Unsigned types refuse a minus sign as well.
template <typename Number>
bool parseNumber(std::string_view text, Number& value, int base = 10) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// Pads with zeros to 16 digits, as many as 64 bits can need: 42 is written by to_chars as "2a" and
// gets 14 zeros in front. The fixed width gives all tokens the same length, so no token is the
// beginning of another.
std::string hex64(std::uint64_t value) {
    char buffer[17];
    const auto [end, ec] = std::to_chars(buffer, buffer + 16, value, 16);
    (void)ec;
    return std::string(16 - static_cast<std::size_t>(end - buffer), '0') + std::string(buffer, end);
}

// The names in a folder (none when it cannot be read).
std::vector<std::string> namesIn(const std::string& folder) {
    // The names are collected before any is used, so callers may remove files of the folder while
    // they go through the list.
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Whether `name` is one of the files of a slot: its record, its copies, or
// a temporary file of either.
bool belongsToSlot(const std::string& name, const std::string& slot) {
    // For the slot "T-criteria" these are "T-criteria.rec", "T-criteria-3.dmf",
    // ".T-criteria-3.dmf.N.tmp" and ".T-criteria.rec.N.tmp". Notes ("T-temporary-1.note") match no
    // slot and so outlive the clearing of one.
    const std::string_view n = name;
    if (n == slot + std::string(kRecordSuffix)) return true;
    if (n.substr(0, slot.size() + 1) == slot + "-") return true;
    return n.substr(0, slot.size() + 2) == "." + slot + "-" || n.substr(0, slot.size() + 2) == "." + slot + ".";
}

}  // namespace

// A process id alone can be given to another process later; together with the boot id and the
// start time it names one process. A start time that cannot be read is stored as 0, which
// isRunning takes as unknown.
Owner currentOwner() {
    Owner self;
    self.pid = static_cast<long>(::getpid());
    self.bootId = bootId();
    const std::optional<ProcessStat> stat = processStatOf("/proc/self/stat");
    self.startTicks = stat ? stat->startTicks : 0;
    return self;
}

bool isRunning(const Owner& owner) {
    // Zero and negative ids mean groups of processes to kill(), so they must not get as far as the
    // call below.
    if (owner.pid <= 0) return false;
    const std::string boot = bootId();
    if (!boot.empty() || !owner.bootId.empty()) {
        if (boot != owner.bootId) return false;  // started before this boot: gone
        const std::optional<ProcessStat> stat = processStatOf("/proc/" + std::to_string(owner.pid) + "/stat");
        if (!stat) return false;
        // A zombie has ended; only its parent has not yet looked at how.
        if (stat->state == 'Z' || stat->state == 'X' || stat->state == 'x') return false;
        // A process with the same id but another start time is a later one that got the number
        // again, so the owner is gone. With 0 recorded there is nothing to compare, and any live
        // process of that id counts as the owner.
        return owner.startTicks == 0 || stat->startTicks == owner.startTicks;
    }
    // No boot id to go by: whether a process of that id is there at all.
    return ::kill(static_cast<pid_t>(owner.pid), 0) == 0 || errno == EPERM;
}

// Returns the time at which the next copy is due. A pending time stays set until copied() clears
// it, so the caller has to report each copy, or the following changes are counted towards the old
// one.
std::int64_t CopySchedule::changed(std::int64_t nowMs) {
    if (!due_) {
        // Changes that follow each other closely are one burst; the first
        // change after a pause starts a new one.
        afterPause_ = !lastChangeMs_ || nowMs - *lastChangeMs_ >= kDelayMs;
        // A copy is never due at once, not even for the first change. Whether this change followed
        // a pause is settled here and holds until the copy is made.
        due_ = nowMs + kDelayMs;
    } else if (!afterPause_) {
        // Within a burst the copy waits for a second of quiet, but never
        // longer than the longest delay after the previous copy.
        std::int64_t due = nowMs + kDelayMs;
        if (lastCopyMs_) due = std::min(due, *lastCopyMs_ + kLongestDelayMs);
        // The longest delay may already be over, which would put the time into the past; it is
        // then raised to now.
        due_ = std::max(due, nowMs);
    }
    // After a pause the first change fixes the time: later ones do not put it off.
    lastChangeMs_ = nowMs;
    return *due_;
}

// lastChangeMs_ stays as it is, so typing that goes on right after a copy still counts as the same
// burst.
void CopySchedule::copied(std::int64_t nowMs) {
    lastCopyMs_ = nowMs;
    due_.reset();
}

// Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005. There is no
// stamp for an empty path or a file that cannot be looked up; a link gives the stamp of its
// target.
std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat st{};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileStamp stamp;
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    return stamp;
}

// This is the 64-bit FNV-1a hash: XOR with the byte first, then multiply, wrapping at 64 bits. The
// order and both constants have to stay, since the records already on disk hold its results.
std::uint64_t checksumOf(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : bytes) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Writes one "key value" line per field, and parseRecord has to know the same keys. Only "stamp"
// may be absent. The closing "end" line shows the reader that the record was written to its end.
std::string formatRecord(const Record& r) {
    std::string out(kMagic);
    out += "\nlist ";
    out += kindName(r.kind);
    out += "\nfile " + escape(r.file);
    if (r.fileStamp)
        out += "\nstamp " + std::to_string(r.fileStamp->modifiedNs) + " " + std::to_string(r.fileStamp->size);
    out += "\nchanged " + std::to_string(r.changedMs);
    out += "\npid " + std::to_string(r.owner.pid);
    out += "\nboot " + escape(r.owner.bootId);
    out += "\nstarted " + std::to_string(r.owner.startTicks);
    out += "\ncopy " + escape(r.copyName);
    out += "\nsize " + std::to_string(r.size);
    out += "\nchecksum " + hex64(r.checksum);
    out += "\nend\n";
    return out;
}

std::optional<Record> parseRecord(std::string_view text) {
    Record r;
    // One flag for each key that must appear, checked together at the end. The lines may come in
    // any order after the first, and of a repeated key the last one counts.
    bool list = false, file = false, changed = false, pid = false, boot = false, started = false, copy = false,
         size = false, checksum = false, end = false, first = true;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        if (eol == std::string_view::npos) return std::nullopt;  // cut off within a line
        const std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol + 1);
        if (first) {
            if (line != kMagic) return std::nullopt;
            first = false;
            continue;
        }
        if (end) return std::nullopt;  // nothing follows the end
        // A line without a blank is all key with an empty value: "end" is such a line, and so is a
        // bare "file", which differs from "file " only in form. Only the first blank separates, so
        // a path may hold more of them.
        const std::size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "list") {
            if (value == "criteria") r.kind = ListKind::Criteria;
            else if (value == "alternatives") r.kind = ListKind::Alternatives;
            else return std::nullopt;
            list = true;
        } else if (key == "file") {
            const auto path = unescape(value);
            if (!path) return std::nullopt;
            r.file = *path;
            file = true;
        } else if (key == "stamp") {
            const std::size_t gap = value.find(' ');
            FileStamp stamp;
            if (gap == std::string_view::npos || !parseNumber(value.substr(0, gap), stamp.modifiedNs) ||
                !parseNumber(value.substr(gap + 1), stamp.size))
                return std::nullopt;
            r.fileStamp = stamp;
        } else if (key == "changed") {
            changed = parseNumber(value, r.changedMs);
            if (!changed) return std::nullopt;
        } else if (key == "pid") {
            pid = parseNumber(value, r.owner.pid);
            if (!pid) return std::nullopt;
        } else if (key == "boot") {
            const auto id = unescape(value);
            if (!id) return std::nullopt;
            r.owner.bootId = *id;
            boot = true;
        } else if (key == "started") {
            started = parseNumber(value, r.owner.startTicks);
            if (!started) return std::nullopt;
        } else if (key == "copy") {
            const auto name = unescape(value);
            if (!name) return std::nullopt;
            r.copyName = *name;
            copy = true;
        } else if (key == "size") {
            size = parseNumber(value, r.size);
            if (!size) return std::nullopt;
        } else if (key == "checksum") {
            // The checksum is the one number in base 16, as hex64 writes it.
            checksum = parseNumber(value, r.checksum, 16);
            if (!checksum) return std::nullopt;
        } else if (key == "end" && value.empty() && space == std::string_view::npos) {
            end = true;
        }
        // Other keys are ignored: a later version may add some.
    }
    if (!(list && file && changed && pid && boot && started && copy && size && checksum && end)) return std::nullopt;
    return r;
}

// Two draws of random_device fill the upper and the lower half. The result holds only hex digits,
// so it can stand in a file name as it is.
std::string newToken() {
    std::random_device rd;
    const std::uint64_t value = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    return hex64(value);
}

// ---- the folder ------------------------------------------------------------------------

std::string Store::path(const std::string& name) const { return folder_ + "/" + name; }

bool Store::prepare() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder(folder_);
    // An error here is not looked at, because mkdir then fails too and reports it.
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st{};
    // EEXIST from mkdir also comes for a plain file or a symbolic link of that name. lstat does
    // not follow the link, so both are refused here.
    if (::lstat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // A folder left open to others by an earlier version or by hand is
    // closed again; one of another user's is not used at all.
    if (st.st_uid != ::geteuid()) return false;
    // Any right of the group or of others is enough: 0755 & 077 is 055, not zero, and the folder
    // is set to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(folder_.c_str(), 0700) != 0) return false;
    return ::access(folder_.c_str(), W_OK | X_OK) == 0;
}

// The bytes are flushed before the rename; otherwise a power cut could leave the final name on a
// file that is still empty. The leading dot keeps unfinished files out of findLost, and a failure
// at any step removes the temporary file.
bool Store::writeAtomically(const std::string& name, std::string_view bytes) const {
    std::random_device rd;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = path("." + name + "." + std::to_string(rd()) + ".tmp");
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        // Only a name already taken is worth another try with a new number; other errors would
        // come again.
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    ok = ok && writeAll(fd, bytes);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok && beforeRename) beforeRename(temp);
    if (ok) ok = ::rename(temp.c_str(), path(name).c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// The order protects the previous copy: new copy, new record, and only then the removal of older
// files. If the process ends in between, the old record still names the old copy. A failed save
// leaves the earlier pair in place.
bool Store::save(const std::string& token, Record record, std::string_view bytes) {
    if (!prepare()) return false;
    const std::string slot = slotOf(token, record.kind);
    // A name no file has: a copy the record names is never written over.
    struct stat st{};
    // The kind picks the extension, so the third try for token T gives "T-criteria-3.dmf". lstat
    // also counts a dangling link as a taken name.
    do record.copyName = slot + "-" + std::to_string(++generation_) + copyExtension(record.kind);
    while (::lstat(path(record.copyName).c_str(), &st) == 0);
    record.size = bytes.size();
    record.checksum = checksumOf(bytes);
    if (!writeAtomically(record.copyName, bytes)) return false;
    if (!writeAtomically(slot + std::string(kRecordSuffix), formatRecord(record))) {
        ::unlink(path(record.copyName).c_str());
        return false;
    }
    // The record names the new copy: the earlier ones may go.
    for (const std::string& name : namesIn(folder_))
        if (name != record.copyName && name != slot + std::string(kRecordSuffix) && belongsToSlot(name, slot))
            ::unlink(path(name).c_str());
    return true;
}

void Store::remove(const std::string& token, ListKind kind) const {
    const std::string slot = slotOf(token, kind);
    // The record first: a copy without its record is never offered.
    ::unlink(path(slot + std::string(kRecordSuffix)).c_str());
    for (const std::string& name : namesIn(folder_))
        if (belongsToSlot(name, slot)) ::unlink(path(name).c_str());
}

// `recordName` must end in kRecordSuffix, as findLost makes sure, because the slot is found by
// cutting that ending off. It works without a parsed record, so damaged ones can be discarded as
// well.
void Store::discard(const FoundCopy& found) const {
    const std::string slot = found.recordName.substr(0, found.recordName.size() - kRecordSuffix.size());
    ::unlink(path(found.recordName).c_str());
    for (const std::string& name : namesIn(folder_))
        if (belongsToSlot(name, slot)) ::unlink(path(name).c_str());
}

std::vector<FoundCopy> Store::findLost() const {
    std::vector<FoundCopy> found;
    for (const std::string& name : namesIn(folder_)) {
        if (name.front() == '.' || !endsWith(name, kRecordSuffix)) continue;
        FoundCopy copy;
        copy.recordName = name;
        struct stat st{};
        if (::lstat(path(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A record that cannot be parsed is still returned, with `record` empty, so the caller
        // learns that something was left behind.
        copy.record = parseRecord(readSmallFile(path(name), 64 * 1024));
        if (copy.record && isRunning(copy.record->owner)) continue;  // its instance still works on it
        if (copy.record) {
            // The copy must be a file of this record's slot in this folder:
            // a record never leads anywhere else.
            const std::string slot = name.substr(0, name.size() - kRecordSuffix.size());
            const std::string& copyName = copy.record->copyName;
            // A name with a slash could lead out of the folder, and one with another slot in front
            // belongs to another record. Both leave `bytes` empty.
            const bool ownName = copyName.find('/') == std::string::npos &&
                                 copyName.substr(0, slot.size() + 1) == slot + "-" &&
                                 endsWith(copyName, copyExtension(copy.record->kind));
            std::optional<std::string> bytes = ownName ? readListText(path(copyName)) : std::nullopt;
            Tree list;
            // The size is compared first, which spares the checksum for a copy cut short. The text
            // is also built into a throwaway tree, so `bytes` is set only for a list that can be
            // opened.
            if (bytes && bytes->size() == copy.record->size && checksumOf(*bytes) == copy.record->checksum &&
                looksLikeListText(*bytes) && replaceFromListText(*bytes, list))
                copy.bytes = std::move(bytes);
            if (copy.bytes && !copy.record->file.empty()) {
                const std::optional<std::string> file = readListText(copy.record->file);
                // The list file already holds what the copy holds, so nothing was lost and the
                // slot is cleared. The contents are compared, not the stamps.
                if (file && *file == *copy.bytes) {
                    discard(copy);
                    continue;
                }
            }
        }
        found.push_back(std::move(copy));
    }
    std::stable_sort(found.begin(), found.end(), [](const FoundCopy& a, const FoundCopy& b) {
        // Entries with a record come first, the oldest change in front; those without one follow
        // in the order in which the folder gave them.
        if (!a.record || !b.record) return a.record && !b.record;
        return a.record->changedMs < b.record->changedMs;
    });
    return found;
}

// ---- notes of temporary files beside list files ------------------------------------------------

namespace {

constexpr std::string_view kNoteMagic = "Quorvane temporary file 1";
constexpr std::string_view kNoteSuffix = ".note";

struct Note {
    Owner owner;
    std::string temporary;
};

std::string formatNote(const Note& n) {
    std::string out(kNoteMagic);
    out += "\npid " + std::to_string(n.owner.pid);
    out += "\nboot " + escape(n.owner.bootId);
    out += "\nstarted " + std::to_string(n.owner.startTicks);
    out += "\ntemporary " + escape(n.temporary);
    out += "\nend\n";
    return out;
}

std::optional<Note> parseNote(std::string_view text) {
    Note n;
    // One bit per required key: 1, 2, 4 and 8 add up to 15, which is checked at the end. A
    // repeated key sets its bit again and cannot stand in for a missing one.
    int seen = 0;
    bool first = true, end = false;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        if (eol == std::string_view::npos) return std::nullopt;
        const std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol + 1);
        if (first) {
            if (line != kNoteMagic) return std::nullopt;
            first = false;
            continue;
        }
        if (end) return std::nullopt;
        const std::size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "pid") {
            if (!parseNumber(value, n.owner.pid)) return std::nullopt;
            seen |= 1;
        } else if (key == "boot") {
            const auto id = unescape(value);
            if (!id) return std::nullopt;
            n.owner.bootId = *id;
            seen |= 2;
        } else if (key == "started") {
            if (!parseNumber(value, n.owner.startTicks)) return std::nullopt;
            seen |= 4;
        } else if (key == "temporary") {
            const auto path = unescape(value);
            if (!path) return std::nullopt;
            n.temporary = *path;
            seen |= 8;
        } else if (key == "end" && space == std::string_view::npos) {
            end = true;
        }
    }
    if (seen != 15 || !end) return std::nullopt;
    return n;
}

// Only what a replacing write makes is ever removed: a hidden ".~NAME.N.tmp"
// that is a plain file of this user's (never a link, never a folder).
bool isLeftTemporary(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    // ".~" and ".tmp" take 6 characters, so a length of 7 asks for at least one between them and
    // keeps the two from overlapping.
    if (name.size() < 7 || name.substr(0, 2) != ".~" || !endsWith(name, ".tmp")) return false;
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

// Returns the name to give to dropNote later, or an empty string when no note could be written.
// The note has to be made before the temporary file it names, or a process killed between the two
// would leave a file nobody knows of.
std::string Store::noteTemporary(const std::string& token, const Owner& owner, const std::string& temporary) {
    if (!prepare()) return {};
    const std::string name = token + "-temporary-" + std::to_string(++noteGeneration_) + std::string(kNoteSuffix);
    // No flush: the note has to outlive the process, not a power cut (after
    // one the temporary file is as likely to be lost as the note).
    const int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return {};
    const bool ok = writeAll(fd, formatNote(Note{owner, temporary}));
    if (::close(fd) != 0 || !ok) {
        ::unlink(path(name).c_str());
        return {};
    }
    return name;
}

// An empty name, as noteTemporary returns on failure, is passed over, so callers need not check
// for it.
void Store::dropNote(const std::string& noteName) const {
    if (!noteName.empty()) ::unlink(path(noteName).c_str());
}

int Store::removeLeftovers() const {
    int removed = 0;
    for (const std::string& name : namesIn(folder_)) {
        if (name.front() == '.' || !endsWith(name, kNoteSuffix)) continue;
        struct stat st{};
        if (::lstat(path(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::optional<Note> note = parseNote(readSmallFile(path(name), 64 * 1024));
        if (note && isRunning(note->owner)) continue;  // that save may still be going on
        // The file may be gone already or never have been made; the note is removed all the same.
        // Only files really deleted are counted.
        if (note && isLeftTemporary(note->temporary) && ::unlink(note->temporary.c_str()) == 0) ++removed;
        ::unlink(path(name).c_str());
    }
    return removed;
}

// ---- the writer's thread -------------------------------------------------------------------------

Writer::Writer(Store& store, std::string token, std::function<void(ListKind, bool)> done)
    : store_(store), token_(std::move(token)), done_(std::move(done)), thread_([this] { run(); }) {}

// The flag is set under the lock, so the thread cannot miss it between testing its condition and
// going to sleep. Requests still waiting are carried out before join returns.
Writer::~Writer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Writer::save(Record record, std::string bytes) {
    const auto slot = static_cast<std::size_t>(record.kind);
    {
        std::lock_guard lock(mutex_);
        // There is one place per kind, so a newer request replaces one not yet begun, be it a save
        // or a removal. Only the latest state of a list matters, and the queue cannot grow when
        // the disk is slow.
        waiting_[slot] = Request{true, std::move(record), std::move(bytes)};
    }
    wake_.notify_all();
}

void Writer::remove(ListKind kind) {
    {
        std::lock_guard lock(mutex_);
        Request request;
        request.record.kind = kind;
        waiting_[static_cast<std::size_t>(kind)] = std::move(request);
    }
    wake_.notify_all();
}

void Writer::waitIdle() {
    std::unique_lock lock(mutex_);
    // busy_ is needed besides the two places, because run() empties a place before it does the
    // work.
    idle_.wait(lock, [this] { return !busy_ && !waiting_[0] && !waiting_[1]; });
}

void Writer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || waiting_[0] || waiting_[1]; });
        // When both places are filled, the first one goes first. On stopping, the loop ends only
        // once both are empty.
        std::optional<Request>& next = waiting_[0] ? waiting_[0] : waiting_[1];
        if (!next) break;  // stopping, nothing left
        Request request = std::move(*next);
        next.reset();
        busy_ = true;
        // The lock is released for the disk work, so save and remove return at once even while a
        // flush takes long.
        lock.unlock();
        bool ok = true;
        if (request.save)
            ok = store_.save(token_, request.record, request.bytes);
        else
            store_.remove(token_, request.record.kind);
        // Called on the writer's thread without the lock, so it may call save or remove. It must
        // not call waitIdle, which would wait for the busy_ that is cleared only after it returns.
        // A removal is reported with true.
        if (done_) done_(request.record.kind, ok);
        lock.lock();
        busy_ = false;
        if (!waiting_[0] && !waiting_[1]) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace qv::recovery
