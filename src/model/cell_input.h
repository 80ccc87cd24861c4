// Reading one cell of text, pasted or imported, as the value of an alternative
// on one criterion: the rules that the table's paste and the spreadsheet import share.
//
// Everything here is CP1251 in and out, and numbers are written in the user's
// notation (runtime/numbers.h, the one decimal-separator setting).
//
// The text is trimmed first (every character of code 32 or lower, and the
// no-break space 0xA0, at both ends). Then:
//
// * Empty: the empty value (the value part of the node is empty, as the
//   tree allows). Accepted for every criterion.
//
// * A criterion without nominal values takes a number. It is read in either
//   notation, "1,5" or "1.5", with an optional sign and exponent ("1,5E-5"),
//   and with thousands separators where they cannot be taken for anything
//   else:
//     - blanks or no-break spaces between groups of three digits: "1 200",
//       "1 200,5", "1 200.5", "12 345 678";
//     - one mark repeated between groups of three digits: "1.200.300",
//       "1,200,300" (no decimal part);
//     - both marks, the last one being the decimal mark and the other one
//       only between groups of three: "1.200,5", "1,200.5", "1.234.567,89".
//   A single mark is the decimal mark: "2,5" and "2.5" are two and a half.
//   The one case two readings fit is refused rather than guessed: a single
//   mark that is not the user's own decimal separator with exactly three
//   digits after it and a whole part of one to three digits not starting
//   with 0 ("1.200" under a comma separator: 1200 or 1,2?). Written in the
//   user's own separator the same text is simply the decimal number, as the
//   value field reads it.
//   The value written is the number as the core writes numbers (floatToStr:
//   at most 15 significant digits, "1.50" becomes "1,5" under a comma).
//   A text that is not a number is refused here. (The table keeps a typed
//   non-number in its cell and marks it, as the value field does; a paste
//   or an import refuses it instead, because a block of many cells would
//   otherwise bring in a column of invalid values without anyone seeing it.
//   The user sees the refused cells listed and chooses.)
//
// * A criterion with nominal values takes one of them: the text is compared
//   with each value's name (its first 45 columns, trimmed) in any letter case,
//   Cyrillic included, and the first equal one is written as the value field
//   writes a value: its first 45 characters, blank-filled. When no name is
//   equal but the text is a number (read as above) and exactly one value's
//   name reads as the same number, that value is taken ("1.5" for a value
//   named "1,5"). Anything else, a number among them, is refused with the
//   criterion's values in the reason. No prefix is completed: that is for
//   typing, where the user sees the value offered (typedNominalValue).
//
// Nothing here looks at the alternatives list: the caller writes the value
// into the value node with withValue (model/valuenode.h), as the tree's
// value field does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/tree.h"

namespace qv {

// The outcome of reading a cell: the value text to write, or the reason,
// in Russian, why the cell is refused (neither is ever both).
struct CellReading {
    bool accepted = false;
    std::string value;   // CP1251, at most 45 characters; may be empty
    std::string reason;  // CP1251, a short sentence fragment without a final stop

    static CellReading accept(std::string value) { return {true, std::move(value), {}}; }
    static CellReading refuse(std::string reason) { return {false, {}, std::move(reason)}; }
};

// Reads `text` as the value for `criterion`, a root of the criteria list
// (its children, if any, are its nominal values).
CellReading readCell(const Node& criterion, std::string_view text);

// The same for criterion `index` (0-based) of the criteria list; an index
// past the last criterion is refused ("нет такого критерия").
CellReading readCell(const Tree& criteria, std::size_t index, std::string_view text);

// A text read as a number in either notation, as above; none when it is not
// one (or when its reading is ambiguous).
std::optional<double> readAnyNotation(std::string_view text);

// ---- typing a nominal value (the value field and the table's cell editor) ---------
// The nominal value a typed text names: the one written exactly so (as the
// arrows write it), else the one whose name equals the text without its
// surrounding blanks and letter case, else the only one whose name starts
// with it. None when no value or several fit.
const Node* typedNominalValue(const Node& criterion, std::string_view typed);

// The message that refuses a typed text naming no value of the criterion:
// the criterion's values, or the first ten of a long list.
std::string noSuchValueMessage(std::string_view typed, const Node& criterion);

}  // namespace qv
