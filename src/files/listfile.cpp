#include "files/listfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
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

bool readListFile(const std::string& path, Tree& tree) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    Tree fresh;
    if (!parseListFile(bytes, fresh)) return false;
    tree.replaceWith(fresh);
    return true;
}

namespace {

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

bool writeInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes);
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool writeFileReplacing(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (fs::is_directory(target, ec)) return false;
    // A symbolic link is replaced through its target, as a plain write would.
    fs::path real = target;
    if (fs::is_symlink(target, ec)) {
        real = fs::canonical(target, ec);
        if (ec) return false;
    }
    const fs::path dir = real.has_parent_path() ? real.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return false;

    std::random_device rd;
    const fs::path temp = dir / (".~" + real.filename().string() + "." + std::to_string(rd()) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return writeInPlace(real.string(), bytes);  // no room for a temporary file

    // Keep the permissions of a file being replaced.
    struct stat st{};
    if (::stat(real.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    bool ok = writeAll(fd, bytes);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), real.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool writeListFile(const std::string& path, const Tree& tree) {
    return writeFileReplacing(path, formatListFile(tree));
}

}  // namespace qv
