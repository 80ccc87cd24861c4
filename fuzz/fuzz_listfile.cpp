// Any bytes as a list file: reading never crashes, and what was read is
// written back so that reading it again gives the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/listfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    qv::Tree first;
    qv::parseListFile(bytes, first);
    const std::string written = qv::formatListFile(first);
    qv::Tree second;
    if (!qv::parseListFile(written, second)) std::abort();
    if (qv::formatListFile(second) != written) std::abort();
    return 0;
}
