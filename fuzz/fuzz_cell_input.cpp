// Any cell text read for a criterion with and without nominal values, under both
// separators: written (fitting the value node, read back as a value) or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/cell_input.h"
#include "model/layout.h"
#include "model/tree.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    qv::setDecimalSeparator(data[0] & 1 ? '.' : ',');
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    // The text up to the first line break names the nominal values (parted
    // by '|'); the rest is the cell.
    const std::size_t cut = input.find('\n');
    const std::string names = cut == std::string::npos ? std::string() : input.substr(0, cut);
    const std::string cell = cut == std::string::npos ? input : input.substr(cut + 1);

    qv::Tree criteria;
    qv::Node* number = criteria.addRoot(qv::withImportance("Number", "5"));
    qv::Node* nominal = criteria.addRoot(qv::withImportance("Nominal", "5"));
    std::size_t from = 0;
    while (from <= names.size() && nominal->childCount() < 50) {
        const std::size_t bar = names.find('|', from);
        const std::string name = names.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        criteria.addChild(nominal, qv::withPreference(name, "50"));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }

    const qv::CellReading asNumber = qv::readCell(*number, cell);
    if (asNumber.accepted) {
        if (asNumber.value.size() > qv::layout::kNameWidth) std::abort();
        if (!asNumber.value.empty() && !qv::tryStrToFloat(asNumber.value)) std::abort();
    } else if (asNumber.reason.empty()) {
        std::abort();
    }
    const qv::CellReading asNominal = qv::readCell(*nominal, cell);
    if (asNominal.accepted && !asNominal.value.empty()) {
        bool found = false;
        for (std::size_t k = 0; k < nominal->childCount(); ++k)
            found |= qv::leftChars(nominal->child(k)->text(), qv::layout::kNameWidth) == asNominal.value;
        if (!found) std::abort();
    }
    (void)qv::readAnyNotation(cell);
    (void)qv::typedNominalValue(*nominal, cell);
    (void)qv::noSuchValueMessage(cell, *nominal);
    (void)qv::readCell(criteria, static_cast<std::size_t>(data[0] >> 1), cell);
    return 0;
}
