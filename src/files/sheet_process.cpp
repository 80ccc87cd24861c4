// Parsing a spreadsheet in a child process and bringing the cells back
// through a pipe, within a time limit and the read's own limits.
#include "files/sheet_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <new>

#include "files/listfile.h"

namespace qv {

namespace {

// Writes the pipe's format: integers as eight bytes, lowest first, and texts as a length and their
// bytes. There are no tags, so the order of calls is the format and Unpacker must read in the same
// order.
class Packer {
public:
    std::string out;
    void u8(unsigned v) { out += static_cast<char>(v); }
    void u64(std::uint64_t v) {
        for (int k = 0; k < 8; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
    }
    // The bits are copied rather than printed, so the number comes back exactly.
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void text(const std::string& s) {
        u64(s.size());
        out += s;
    }
};

// Reads what Packer wrote. The first read past the end clears ok_ for good, and later reads give
// zero or an empty text, so a caller may read a whole group and test ok() once. The bytes must
// outlive the reader, which holds only a view.
class Unpacker {
public:
    explicit Unpacker(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    bool done() const { return at_ == in_.size(); }
    unsigned u8() {
        if (!need(1)) return 0;
        return static_cast<unsigned char>(in_[at_++]);
    }
    std::uint64_t u64() {
        if (!need(8)) return 0;
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_++])) << (8 * k);
        return v;
    }
    double f64() {
        const std::uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string text() {
        const std::uint64_t n = u64();
        if (!need(n)) return {};
        std::string s(in_.substr(at_, static_cast<std::size_t>(n)));
        at_ += static_cast<std::size_t>(n);
        return s;
    }
    // A count of items that each take at least `least` bytes.
    std::size_t count(std::size_t least) {
        const std::uint64_t n = u64();
        // A damaged count must not lead to a huge reservation. With 100 bytes left and items of at
        // least 25, up to 5 pass; the one too many then fails in its own read.
        if (n > (in_.size() - at_) / least + 1) ok_ = false;
        return ok_ ? static_cast<std::size_t>(n) : 0;
    }

private:
    bool need(std::uint64_t n) {
        // The subtraction cannot wrap, as at_ never passes the end, whereas at_ + n could overflow
        // for a huge n.
        if (!ok_ || n > in_.size() - at_) ok_ = false;
        return ok_;
    }
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace

// One flag byte tells a book from a failure message. The book's separator and csvText are not
// sent, so they come back as defaults. A field added here needs its read in unpackSheetRead and
// may change the least sizes given to count().
std::string packSheetRead(const SheetRead& read) {
    Packer p;
    p.u8(read.book ? 1 : 0);
    if (!read.book) {
        p.text(read.message);
        return std::move(p.out);
    }
    p.u8(static_cast<unsigned>(read.book->format));
    p.u64(read.book->sheets.size());
    for (const Sheet& sheet : read.book->sheets) {
        p.text(sheet.name);
        p.u64(sheet.columns);
        p.u64(sheet.rows.size());
        for (const auto& row : sheet.rows) {
            p.u64(row.size());
            for (const SheetCell& cell : row) {
                // A cell takes 1 + 8 + 8 + 8 = 25 bytes before its characters, the least size the
                // reader counts with.
                p.u8(cell.isNumber ? 1 : 0);
                p.f64(cell.number);
                p.u64(cell.lossy);
                p.text(cell.text);
            }
        }
    }
    return std::move(p.out);
}

std::optional<SheetRead> unpackSheetRead(std::string_view bytes) {
    Unpacker u(bytes);
    SheetRead read;
    // Empty input reads as 0 too, but then ok() is false, so a child that sent nothing is not
    // taken for one that sent a message.
    if (u.u8() == 0) {
        read.message = u.text();
        if (!u.ok() || !u.done() || read.message.empty()) return std::nullopt;
        return read;
    }
    SheetBook book;
    const unsigned format = u.u8();
    // Checked before the cast, so no value above Ods becomes a SheetFormat.
    if (format > static_cast<unsigned>(SheetFormat::Ods)) return std::nullopt;
    book.format = static_cast<SheetFormat>(format);
    // 24 bytes is a sheet with no name and no rows: name length, column count and row count.
    const std::size_t sheets = u.count(24);
    for (std::size_t s = 0; s < sheets && u.ok(); ++s) {
        Sheet sheet;
        sheet.name = u.text();
        sheet.columns = static_cast<std::size_t>(u.u64());
        const std::size_t rows = u.count(8);
        sheet.rows.reserve(rows);
        for (std::size_t r = 0; r < rows && u.ok(); ++r) {
            const std::size_t cells = u.count(25);
            if (cells > sheet.columns) return std::nullopt;
            std::vector<SheetCell> row(cells);
            for (SheetCell& cell : row) {
                cell.isNumber = u.u8() != 0;
                cell.number = u.f64();
                cell.lossy = static_cast<std::size_t>(u.u64());
                cell.text = u.text();
            }
            sheet.rows.push_back(std::move(row));
        }
        book.sheets.push_back(std::move(sheet));
    }
    // Bytes left over mean that the two sides disagree on the format, so they refuse the read as
    // well.
    if (!u.ok() || !u.done()) return std::nullopt;
    read.book = std::move(book);
    return read;
}

SheetRead readInChildProcess(const std::function<SheetRead()>& parse, const SheetLimits& limits,
                             const std::string& failureMessage, int seconds) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return parse();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return parse();
    }
    if (child == 0) {
        // The child: a failure ends it plainly, without the parent's handlers.
        ::close(fds[0]);
        for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, SIG_DFL);
        bool ok = false;
        try {
            ok = writeAll(fds[1], packSheetRead(parse()));
        } catch (...) {
            // Nothing may leave the child but its exit status.
        }
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    std::string bytes;
    bool cancelled = false, late = false, tooMuch = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // What the child may send: the cells' texts within the limit, and their frames.
    const std::size_t most = limits.textBytes + limits.cells * 40 + (1u << 20);
    char buffer[1 << 16];
    // The parent's copy of the write end must be closed by now: while it stayed open, read would
    // never report the end of the data.
    for (;;) {
        if (limits.cancelRequested()) {
            cancelled = true;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            late = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Waits at most 100 ms, so a cancel or the deadline is noticed even when the child sends
        // nothing.
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child closed its end: done, or gone
        if (bytes.size() + static_cast<std::size_t>(n) > most) {
            tooMuch = true;
            break;
        }
        try {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } catch (const std::bad_alloc&) {
            tooMuch = true;
            break;
        }
    }
    ::close(fds[0]);
    // The kill must come before the wait, or a child caught in a loop would hold waitpid for as
    // long as it runs. Waiting also follows a kill, so no zombie remains.
    if (cancelled || late || tooMuch) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (cancelled) return SheetRead{};
    // A child ended by a signal or with a nonzero status is refused even if bytes arrived, since
    // they may be only part of the read.
    if (late || tooMuch || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return SheetRead{std::nullopt, failureMessage};
    std::optional<SheetRead> read;
    try {
        read = unpackSheetRead(bytes);
    } catch (const std::bad_alloc&) {
        read.reset();
    }
    if (!read) return SheetRead{std::nullopt, failureMessage};
    return std::move(*read);
}

}  // namespace qv
