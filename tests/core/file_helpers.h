// Small file and list helpers shared by the list-file tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/tree.h"

namespace qvtest {

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// The texts of a list in pre-order, each prefixed by a '>' per level.
inline std::vector<std::string> preorder(const qv::Tree& t) {
    std::vector<std::string> out;
    for (qv::Node* n = t.first(); n; n = t.next(n))
        out.push_back(std::string(static_cast<std::size_t>(n->level()), '>') + n->text());
    return out;
}

}  // namespace qvtest
