/*
 * Finds the end record of a ZIP package by searching backwards, takes from it the place and length
 * of the part list, and walks that list header by header. Each fixed-size header is checked to fit
 * before its fields are read, and its variable tail before the walk steps over it. The first
 * failed check stores a message for the user in `problem` and returns at once, possibly with some
 * entries already listed, so a caller has to look at `problem` before using them.
 */
#include "files/sheet_zip_directory.h"

#include <cstdint>

#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// Low byte first: 34 12 reads as 0x1234. The indexing is unchecked, so the caller must know that
// at + 1 is inside; the casts keep bytes above 0x7F from turning negative.
std::uint32_t le16(std::string_view b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t le32(std::string_view b, std::size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}

}  // namespace

// The central directory, read as liborcus reads it, with every size and
// offset checked against the package and the limits.
ZipDirectory readZipDirectory(std::string_view b, const std::string& shownName, const SheetLimits& limits) {
    ZipDirectory dir;
    const std::string damaged = fileNamed(shownName) + "повреждён или обрезан: его нельзя прочитать как XLSX или ODS."_cp;
    constexpr std::size_t kEndSize = 22;
    // Also keeps the subtractions of kEndSize below from wrapping around.
    if (b.size() < kEndSize) {
        dir.problem = damaged;
        return dir;
    }
    // The end record lies within the last 22 + 65535 bytes.
    std::size_t end = std::string_view::npos;
    const std::size_t lowest = b.size() > kEndSize + 0xFFFF ? b.size() - kEndSize - 0xFFFF : 0;
    // The decrement comes after the test, so the body runs from size - 22 down to `lowest`
    // inclusive and never wraps below 0. For 100 bytes it tries 78 first and 0 last.
    for (std::size_t at = b.size() - kEndSize + 1; at-- > lowest;)
        if (b.compare(at, 4, "PK\x05\x06") == 0) {
            end = at;
            break;
        }
    if (end == std::string_view::npos) {
        dir.problem = damaged;
        return dir;
    }
    const std::size_t count = le16(b, end + 10);
    const std::size_t dirSize = le32(b, end + 12), dirStart = le32(b, end + 16);
    // dirStart is tested first, so end - dirStart cannot wrap.
    if (dirStart > end || dirSize > end - dirStart) {
        dir.problem = damaged;
        return dir;
    }
    const std::string tooLarge = fileNamed(shownName) + "не может быть импортирован: распакованный, он занял бы больше "_cp +
                                 intToStr(static_cast<long long>(limits.unpackedBytes / (1024u * 1024u))) +
                                 " МБ (так бывает у повреждённых файлов и у «zip-бомб»)."_cp;
    std::size_t unpacked = 0;
    std::size_t at = dirStart;
    for (std::size_t k = 0; k < count; ++k) {
        if (at + 46 > end || b.compare(at, 4, "PK\x01\x02") != 0) {
            dir.problem = damaged;
            return dir;
        }
        const std::uint32_t flags = le16(b, at + 8), method = le16(b, at + 10);
        const std::size_t packed = le32(b, at + 20), size = le32(b, at + 24);
        const std::size_t nameLen = le16(b, at + 28), extraLen = le16(b, at + 30), commentLen = le16(b, at + 32);
        const std::size_t local = le32(b, at + 42);
        if (at + 46 + nameLen + extraLen + commentLen > end) {
            dir.problem = damaged;
            return dir;
        }
        ZipEntry entry;
        entry.name.assign(b.substr(at + 46, nameLen));
        // Encryption is only noted here, not refused.
        entry.encrypted = (flags & 1u) != 0;
        // The part's own header and data must lie inside the package.
        if (local + 30 > b.size() || b.compare(local, 4, "PK\x03\x04") != 0) {
            dir.problem = damaged;
            return dir;
        }
        // The name and extra lengths come from the local header, since its extra field may differ
        // in length from the one in the central directory.
        const std::size_t dataStart = local + 30 + le16(b, local + 26) + le16(b, local + 28);
        if (dataStart > b.size() || packed > b.size() - dataStart) {
            dir.problem = damaged;
            return dir;
        }
        // Method 0 is stored, 8 is deflate.
        if (method != 0 && method != 8) {
            dir.problem = fileNamed(shownName) + "сжат способом, который программа не читает. Сохраните его в программе "
                                                 "электронных таблиц снова."_cp;
            return dir;
        }
        // A stored part is not compressed, so its two sizes must agree.
        if (method == 0 && size != packed) {
            dir.problem = damaged;
            return dir;
        }
        // The limit holds for the sum of the declared sizes: with a limit of 100, parts of 60 and
        // 50 are refused at the second.
        if (size > limits.unpackedBytes || unpacked + size > limits.unpackedBytes) {
            dir.problem = tooLarge;
            return dir;
        }
        unpacked += size;
        dir.entries.push_back(std::move(entry));
        at += 46 + nameLen + extraLen + commentLen;
    }
    return dir;
}

}  // namespace qv
