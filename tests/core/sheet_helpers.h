// Shared by the spreadsheet-file tests: the test data folder, the laptops
// criteria list, and a generated project whose export and import are compared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "file_helpers.h"
#include "files/listfile.h"
#include "model/layout.h"
#include "model/project.h"
#include "model/valuenode.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qvtest {

inline std::filesystem::path sheetData(const std::string& name) {
    return std::filesystem::path(QUORVANE_TEST_DATA) / "sheets" / name;
}

// A project of numeric and nominal criteria with values of every kind the
// export must carry back: whole, fractional, negative and tiny numbers,
// nominal values, empty values, names a spreadsheet would take for a formula
// or that need quotes in a CSV file.
inline void makeRoundTripProject(qv::Project& p) {
    using namespace qv;
    using namespace qv::literals;
    p.criteria.addRoot(withFunction(withImportance("Цена, руб."_cp, "80"), "100-x/1000"));
    Node* colour = p.criteria.addRoot(withImportance("Цвет"_cp, "40"));
    p.criteria.addChild(colour, withPreference("Серый"_cp, "60"));
    p.criteria.addChild(colour, withPreference("Чёрный матовый"_cp, "90"));
    p.criteria.addChild(colour, withPreference("1,5"_cp, "10"));
    p.criteria.addRoot(withFunction(withImportance("Вес"_cp, "50"), "x"));
    Node* grade = p.criteria.addRoot(withImportance("Класс"_cp, "30"));
    p.criteria.addChild(grade, withPreference("=A1"_cp, "20"));
    p.criteria.addChild(grade, withPreference("Премиум"_cp, "70"));
    const char* names[] = {"Альфа", "=1+2", "-вариант", "Бета; с точкой с запятой", "\"Гамма\" в кавычках",
                           " с пробелом впереди", "@дельта", "+7", "2024", "Ёж"};
    const double numbers[] = {54990, 0.125, -3.5, 1e-5, 123456789012345.0, 1.5e20, 0, 61500.5, 7, 100};
    for (int k = 0; k < 30; ++k) {
        Node* a = p.alternatives.addRoot(toCp1251(names[k % 10]) + (k >= 10 ? " " + std::to_string(k) : std::string()));
        auto add = [&](std::size_t j, std::string value, bool set) {
            const std::string node = newValueNode(p.criteria.root(j)->text());
            p.alternatives.addChild(a, set ? withValue(node, value) : node);
        };
        add(0, floatToStr(numbers[k % 10] * (k / 10 + 1)), true);
        const Node* c = p.criteria.root(1);
        add(1, padRight(leftChars(c->child(static_cast<std::size_t>(k % 3))->text(), layout::kNameWidth), layout::kNameWidth),
            k % 7 != 3);
        add(2, floatToStr(numbers[(k + 3) % 10] / 4), k % 5 != 2);
        const Node* g = p.criteria.root(3);
        add(3, padRight(leftChars(g->child(static_cast<std::size_t>(k % 2))->text(), layout::kNameWidth), layout::kNameWidth),
            true);
    }
}

// A zip package of one entry that declares `unpacked` bytes for its `data`
// (a zip bomb when that is huge; `flags` 1: encrypted).
inline std::string zipDeclaring(const std::string& name, std::uint32_t unpacked, const std::string& data, std::uint16_t flags = 0) {
    auto le16 = [](std::uint32_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; };
    auto le32 = [&](std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    const auto packed = static_cast<std::uint32_t>(data.size());
    const auto nameLen = static_cast<std::uint32_t>(name.size());
    std::string local = "PK\x03\x04" + le16(20) + le16(flags) + le16(8) + le32(0) + le32(0) + le32(packed) +
                        le32(unpacked) + le16(nameLen) + le16(0) + name + data;
    std::string central = "PK\x01\x02" + le16(20) + le16(20) + le16(flags) + le16(8) + le32(0) + le32(0) + le32(packed) +
                          le32(unpacked) + le16(nameLen) + le16(0) + le16(0) + le16(0) + le16(0) + le32(0) + le32(0) +
                          name;
    const std::string end = "PK\x05\x06" + le16(0) + le16(0) + le16(1) + le16(1) +
                            le32(static_cast<std::uint32_t>(central.size())) +
                            le32(static_cast<std::uint32_t>(local.size())) + le16(0);
    return local + central + end;
}

// A CSV text of `rows` x `columns` cells of "1", the first `cellChars` long.
inline std::string bigCsv(std::size_t rows, std::size_t columns, std::size_t cellChars) {
    std::string out;
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0) out += ';';
            out += r == 0 && c == 0 ? std::string(cellChars, 'x') : "1";
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace qvtest
