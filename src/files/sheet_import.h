// What importing a sheet would write into the alternatives list: the header
// row, the name column, each column's criterion, and every cell read as the
// value node text the tree's editors would write (model/cell_input.h).
//
// Planning reads, never writes; applying writes the rows whose every cell
// was accepted, in one change of the list. A row with a refused cell is
// left out whole (never half imported) and listed with the reasons.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/sheet_read.h"
#include "model/tree.h"

namespace qv {

struct ImportChoice {
    std::optional<std::size_t> headerRow = 0;  // none: every row is an alternative
    std::size_t nameColumn = 0;
    // For each column of the sheet, the criterion (0-based index in the
    // criteria list) it fills, or kNotImported.
    static constexpr int kNotImported = -1;
    std::vector<int> criterionOfColumn;
};

// The first row as the header; the names in the first column that holds a
// text below it (else the first); every other column matched to the
// criterion of the same name, ignoring letter case and surrounding blanks
// (a criterion takes the first such column).
ImportChoice defaultImportChoice(const Sheet& sheet, const Tree& criteria);

// The header row and the name column changed: the columns matched again.
void matchColumns(ImportChoice& choice, const Sheet& sheet, const Tree& criteria);

// The name of a column as the preview shows it: its header cell, or its
// letters ("A", "AB") without a header.
std::string columnTitle(const Sheet& sheet, const ImportChoice& choice, std::size_t column);
std::string columnLetters(std::size_t column);

struct RefusedCell {
    std::size_t row = 0;     // 0-based row of the sheet
    std::size_t column = 0;  // 0-based column of the sheet
    static constexpr std::size_t kName = static_cast<std::size_t>(-1);
    std::size_t criterionIndex = 0;  // 0-based in the criteria list; kName: the name
    std::string criterion;   // the criterion's name
    std::string text;        // the cell's text
    std::string reason;
};

struct PlannedRow {
    std::size_t sheetRow = 0;
    std::string name;                 // the alternative's node text
    // One per criterion, in its order: the value part as the value node will
    // hold it (empty: no value); the node texts are made when written.
    std::vector<std::string> values;
    bool accepted = true;
};

struct ImportPlan {
    std::vector<PlannedRow> rows;  // every row below the header that is not empty
    std::vector<RefusedCell> refused;
    std::size_t acceptedRows = 0;
    std::size_t refusedRows = 0;
    std::size_t lossyTexts = 0;    // texts with characters written as "?", in accepted rows
};

// Reads every row below the header. `step` runs once per row (it may throw
// to stop).
ImportPlan planImport(const Sheet& sheet, const ImportChoice& choice, const Tree& criteria,
                      const std::function<void()>& step = {});

// The text a cell is read from: a number written as the program writes numbers.
std::string cellText(const SheetCell& cell);

// Writes the accepted rows: after the present alternatives, or in their
// place, each with a value node per criterion of `criteria`. One change of the list for its views; the journal of the list
// records it as one rearrangement of the roots and one of each new
// alternative's values. The first alternative added, or none.
Node* applyImport(Tree& alternatives, const Tree& criteria, const ImportPlan& plan, bool replace);

}  // namespace qv
