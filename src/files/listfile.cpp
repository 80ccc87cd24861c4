#include "files/listfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <random>
#include <vector>

namespace qv {

std::string formatListFile(const Tree& tree) {
    std::string out;
    for (const Node* n = tree.first(); n; n = tree.next(n)) {
        out.append(static_cast<std::size_t>(n->level()), '\t');
        out += n->text();
        out += "\r\n";
    }
    return out;
}

bool parseListFile(std::string_view bytes, Tree& into) {
    if (auto zero = bytes.find('\0'); zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    // The nodes on the path from the root to the last node added, by depth.
    std::vector<Node*> path;
    std::size_t pos = 0;
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    while (pos < bytes.size()) {
        // One pass over the bytes: find_first_of would search its set of two
        // characters anew for every byte of a 40 MB list.
        std::size_t end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        if (pos < bytes.size()) pos += (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;

        std::size_t depth = 0;
        while (depth < line.size() && line[depth] == '\t') ++depth;
        std::string text(line.substr(depth));
        if (path.empty()) {
            path.push_back(into.addRoot(std::move(text)));
            continue;
        }
        const std::size_t last = path.size() - 1;
        if (depth > last + 1) return false;
        path.resize(std::min(depth, last + 1));
        Node* parent = path.empty() ? nullptr : path.back();
        path.push_back(parent ? into.addChild(parent, std::move(text)) : into.addRoot(std::move(text)));
    }
    return true;
}

namespace {

// The bytes of a list file up to its first zero byte, which ends the text:
// a file of any size whose text ends early (a sparse or binary file) is not
// read further. Empty when the file cannot be opened or read.
std::optional<std::string> readText(const std::string& path) {
    // Only a regular file: a FIFO or a device could block or never end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string bytes;
    try {
        // A list of its stated size in one read (one allocation, no copies
        // as the text grows), a larger or growing file in chunks; a sparse
        // file of many gigabytes is read only up to its first zero byte.
        constexpr std::size_t kChunk = 1 << 20;
        constexpr std::size_t kLargestRead = std::size_t{64} << 20;
        const std::size_t expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
        for (;;) {
            const std::size_t old = bytes.size();
            const std::size_t room = old < expected ? std::min(expected - old + 1, kLargestRead) : kChunk;
            bytes.resize(old + room);
            const ssize_t n = ::read(fd, bytes.data() + old, room);
            if (n < 0) {
                if (errno == EINTR) {
                    bytes.resize(old);
                    continue;
                }
                return std::nullopt;  // an I/O error: not the file as it is
            }
            bytes.resize(old + static_cast<std::size_t>(n));
            if (n == 0) break;
            if (std::memchr(bytes.data() + old, '\0', static_cast<std::size_t>(n))) break;
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // larger than the memory there is
    }
    return bytes;
}

}  // namespace

std::optional<std::string> readListText(const std::string& path) { return readText(path); }

bool replaceFromListText(std::string_view text, Tree& tree) {
    Tree fresh;
    try {
        if (!parseListFile(text, fresh)) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    tree.replaceWith(fresh);
    return true;
}

bool readListFile(const std::string& path, Tree& tree) {
    const std::optional<std::string> bytes = readText(path);
    return bytes && replaceFromListText(*bytes, tree);
}

bool looksLikeListText(std::string_view text) {
    if (const auto zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F) return false;
    }
    return true;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

namespace {

bool writeInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes);
    return ::close(fd) == 0 && ok;
}

// A pipe without a reader fails at once instead of waiting for one.
bool writeIntoSpecialFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const int flags = ::fcntl(fd, F_GETFL);
    bool ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    ok = ok && writeAll(fd, bytes);
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool writeFileReplacing(const std::string& path, std::string_view bytes, const TemporaryFileWatch* watch) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec)) return false;
    // A symbolic link is replaced through its target, as a plain write would,
    // also when that target does not exist yet.
    fs::path real = target;
    for (int hops = 0; fs::is_symlink(real, ec); ++hops) {
        if (hops == 40) return false;  // a loop
        const fs::path link = fs::read_symlink(real, ec);
        if (ec) return false;
        real = link.is_absolute() ? link : real.parent_path() / link;
    }
    // A device or a pipe is written into, never replaced by a file.
    const fs::file_status status = fs::status(real, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) return writeIntoSpecialFile(real.string(), bytes);
    const fs::path dir = real.has_parent_path() ? real.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return false;

    // The temporary name stays within the longest name a folder allows
    // (255 bytes), also beside a file whose own name is that long: there a
    // write in place that failed partway would lose the old file.
    std::random_device rd;
    const std::string base = ".~" + real.filename().string().substr(0, 200) + ".";
    fs::path temp;
    int fd = -1;
    const auto coming = [&](const fs::path& p) {
        if (watch && watch->coming) watch->coming(p.string());
    };
    const auto gone = [&](const fs::path& p) {
        if (watch && watch->gone) watch->gone(p.string());
    };
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = dir / (base + std::to_string(rd()) + ".tmp");
        coming(temp);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error = errno;
            gone(temp);
            if (error != EEXIST) break;
        }
    }
    if (fd < 0) return writeInPlace(real.string(), bytes);  // no room for a temporary file

    // Keep the permissions of a file being replaced.
    struct stat st{};
    if (::stat(real.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    bool ok = writeAll(fd, bytes);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), real.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    gone(temp);
    return ok;
}

bool writeListFile(const std::string& path, const Tree& tree, const TemporaryFileWatch* watch) {
    return writeFileReplacing(path, formatListFile(tree), watch);
}

}  // namespace qv
