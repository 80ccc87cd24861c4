// The tool's output files: each is written to a temporary file beside it and
// renamed over it only when the whole run has succeeded; Ctrl+C removes them.
#include "cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#include "files/listfile.h"

namespace qv::cli {

namespace {

// The temporary files the handler removes. A slot's name is written before
// the slot is marked in use and only read while it is, so the handler never
// sees half a name.
constexpr int kSlots = 16;
constexpr std::size_t kNameRoom = 4096;
struct Slot {
    std::atomic<bool> used{false};
    // Set once the file or folder exists and is this run's own: a name
    // taken by someone else (the exclusive create failed) is never removed.
    std::atomic<bool> made{false};
    bool folder = false;  // an empty folder to remove, after the files
    char name[kNameRoom] = {};
};
std::array<Slot, kSlots> slots;

void removeTemporaries(int signal) {
    for (Slot& slot : slots)
        if (slot.used.load() && slot.made.load() && !slot.folder) ::unlink(slot.name);
    for (Slot& slot : slots)
        if (slot.used.load() && slot.made.load() && slot.folder) ::rmdir(slot.name);
    _exit(128 + signal);
}

int takeSlot(const std::string& name, bool folder = false) {
    if (name.size() >= kNameRoom) return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[static_cast<std::size_t>(i)];
        if (slot.used.load()) continue;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.folder = folder;
        slot.made.store(false);
        slot.used.store(true);
        return i;
    }
    return -1;
}

void markMade(int i) {
    if (i >= 0) slots[static_cast<std::size_t>(i)].made.store(true);
}

void freeSlot(int i) {
    if (i >= 0) slots[static_cast<std::size_t>(i)].used.store(false);
}

// The file a write to `path` replaces: a symbolic link is followed, as a
// plain write would follow it.
std::filesystem::path finalTarget(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path real = path;
    for (int hops = 0; hops < 40 && fs::is_symlink(real, ec); ++hops) {
        const fs::path link = fs::read_symlink(real, ec);
        if (ec) break;
        real = link.is_absolute() ? link : real.parent_path() / link;
    }
    return real;
}

}  // namespace

std::string reasonOf(int error) {
    switch (error) {
    case ENOENT:
        return "нет такого файла или папки";
    case EACCES:
    case EPERM:
        return "нет доступа";
    case EISDIR:
        return "это папка";
    case ENOTDIR:
        return "часть пути — не папка";
    case ENOSPC:
        return "на диске нет места";
    case EROFS:
        return "файловая система только для чтения";
    case ENAMETOOLONG:
        return "слишком длинное имя";
    case EDQUOT:
        return "превышена квота диска";
    default:
        return std::string("ошибка системы: ") + std::strerror(error);
    }
}

void installInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = removeTemporaries;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // A reader of stdout that goes away (`| head`) is seen as a failed
    // write, not as a signal that would leave the temporary files behind.
    ::signal(SIGPIPE, SIG_IGN);
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path) {
    namespace fs = std::filesystem;
    discard();
    std::error_code ec;
    const fs::path real = finalTarget(path);
    path_ = real.string();
    error_ = 0;
    const fs::file_status status = fs::status(real, ec);
    if (fs::is_directory(status)) {
        reason_ = reasonOf(EISDIR);
        return false;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A device or a pipe (/dev/stdout) takes the bytes as they come.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) reason_ = reasonOf(errno);
        return fd_ >= 0;
    }
    const fs::path dir = real.has_parent_path() ? real.parent_path() : fs::path(".");
    std::random_device random;
    const std::string base = ".~" + real.filename().string().substr(0, 200) + ".";
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        temp_ = (dir / (base + std::to_string(random()) + ".tmp")).string();
        // Named and marked for the interrupt handler before it exists: an
        // interrupt between the open and a mark made after it would leave the
        // file behind (it did, under load). Removing a name not yet made does
        // nothing; a random name someone else holds is not left marked long.
        slot_ = takeSlot(temp_);
        markMade(slot_);
        // Readable too: a part written ahead may be copied into another file.
        fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        const int error = errno;
        freeSlot(slot_);
        slot_ = -1;
        if (error != EEXIST) {
            reason_ = reasonOf(error);
            temp_.clear();
            return false;
        }
    }
    if (fd_ < 0) {
        reason_ = reasonOf(EEXIST);
        temp_.clear();
        return false;
    }
    // A file being replaced keeps its permissions.
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
    return true;
}

constexpr std::size_t kBufferSize = 1 << 20;

void OutputFile::write(std::string_view bytes) {
    if (fd_ < 0 || error_ != 0) return;
    if (buffer_.size() + bytes.size() > kBufferSize) flush();
    if (bytes.size() >= kBufferSize) {
        if (!writeAll(fd_, bytes)) error_ = errno != 0 ? errno : EIO;
        return;
    }
    buffer_.append(bytes);
}

void OutputFile::writeFrom(OutputFile& other) {
    other.flush();
    if (other.error_ != 0 && error_ == 0) error_ = other.error_;
    if (other.fd_ < 0 || other.temp_.empty()) {
        if (error_ == 0) error_ = EIO;
        return;
    }
    flush();
    std::string piece(kBufferSize, '\0');
    for (off_t at = 0; error_ == 0;) {
        const ssize_t n = ::pread(other.fd_, piece.data(), piece.size(), at);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            break;
        }
        if (n == 0) break;
        if (fd_ >= 0 && !writeAll(fd_, std::string_view(piece.data(), static_cast<std::size_t>(n))))
            error_ = errno != 0 ? errno : EIO;
        at += n;
    }
}

void OutputFile::flush() {
    if (fd_ >= 0 && error_ == 0 && !buffer_.empty() && !writeAll(fd_, buffer_)) error_ = errno != 0 ? errno : EIO;
    buffer_.clear();
}

bool OutputFile::commit() {
    if (fd_ < 0) return false;
    flush();
    if (error_ == 0 && !temp_.empty() && ::fsync(fd_) != 0) error_ = errno;
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    if (error_ == 0 && !temp_.empty() && ::rename(temp_.c_str(), path_.c_str()) != 0) error_ = errno;
    if (error_ != 0) {
        reason_ = reasonOf(error_);
        discard();
        return false;
    }
    freeSlot(slot_);
    slot_ = -1;
    temp_.clear();
    return true;
}

void OutputFile::discard() {
    buffer_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    freeSlot(slot_);
    slot_ = -1;
}

OutputFolder::~OutputFolder() {
    // Only what this run made, and only while nothing is in it.
    std::error_code ec;
    for (const std::string& folder : made_)
        if (std::filesystem::is_empty(folder, ec) && !ec) std::filesystem::remove(folder, ec);
    release();
}

bool OutputFolder::make(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The missing folders, the deepest first, are the ones to remove again
    // (an interrupt removes them in this order).
    for (fs::path p = fs::absolute(path, ec).lexically_normal(); !p.empty() && !fs::exists(p, ec);
         p = p.parent_path()) {
        if (p.filename().empty()) {  // "dir/" ends in an empty name
            if (p == p.parent_path()) break;
            continue;
        }
        made_.push_back(p.string());
        // Marked before it is made, as the files are: the handler removes
        // only empty folders, and a folder not made yet is simply not there.
        slots_.push_back(takeSlot(made_.back(), true));
        markMade(slots_.back());
        if (p == p.parent_path()) break;
    }
    fs::create_directories(path, ec);
    if (!fs::is_directory(path, ec)) {
        reason_ = reasonOf(ec ? ec.value() : ENOTDIR);
        return false;
    }
    return true;
}

void OutputFolder::keep() {
    made_.clear();
    release();
}

void OutputFolder::release() {
    for (const int slot : slots_) freeSlot(slot);
    slots_.clear();
}

}  // namespace qv::cli
