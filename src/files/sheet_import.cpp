// Planning and applying the import of a sheet into the alternatives list.
#include "files/sheet_import.h"

#include "model/cell_input.h"
#include "model/layout.h"
#include "model/valuenode.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace qv {

using namespace literals;

namespace {

// Headers and criterion names both pass through here before they are compared, so case and outer
// blanks cannot keep a pair apart.
std::string comparable(std::string_view text) { return toLowerCp1251(trim(text)); }

// The name is only the front part of a criterion's node text, so the cut must come before the
// trim.
std::string criterionName(const Node* criterion) { return trim(leftChars(criterion->text(), layout::kNameWidth)); }

std::size_t firstDataRow(const ImportChoice& choice) { return choice.headerRow ? *choice.headerRow + 1 : 0; }

// A node text holds no line break or other control character: a name
// with one would split the list file's line.
std::string asNodeText(std::string text) {
    // Each control byte becomes one blank, so the length stays the same. The cast matters: where
    // char is signed, CP1251 Cyrillic letters are negative and would be blanked too.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return text;
}

}  // namespace

std::string cellText(const SheetCell& cell) { return cell.isNumber ? floatToStr(cell.number) : cell.text; }

std::string columnLetters(std::size_t column) {
    std::string letters;
    // Letters have no zero digit, hence the n - 1 in each step. Column 27 starts as n = 28: 27 %
    // 26 gives B, then n = 1 gives A, so "AB"; column 25 gives "Z" and stops.
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::string columnTitle(const Sheet& sheet, const ImportChoice& choice, std::size_t column) {
    if (choice.headerRow) {
        const std::string title = trim(cellText(sheet.cell(*choice.headerRow, column)));
        if (!title.empty()) return title;
    }
    return columnLetters(column);
}

void matchColumns(ImportChoice& choice, const Sheet& sheet, const Tree& criteria) {
    // Earlier matches are dropped first, so without a header row no column is imported until the
    // caller assigns one.
    choice.criterionOfColumn.assign(sheet.columns, ImportChoice::kNotImported);
    if (!choice.headerRow) return;
    std::vector<std::string> names;
    for (std::size_t j = 0; j < criteria.rootCount(); ++j) names.push_back(comparable(criterionName(criteria.root(j))));
    // A criterion is given away once. With two criteria of the same name, two columns of that name
    // fill them in order.
    std::vector<bool> taken(names.size(), false);
    for (std::size_t c = 0; c < sheet.columns; ++c) {
        if (c == choice.nameColumn) continue;
        const std::string title = comparable(cellText(sheet.cell(*choice.headerRow, c)));
        if (title.empty()) continue;
        for (std::size_t j = 0; j < names.size(); ++j)
            if (!taken[j] && names[j] == title) {
                choice.criterionOfColumn[c] = static_cast<int>(j);
                taken[j] = true;
                break;
            }
    }
}

ImportChoice defaultImportChoice(const Sheet& sheet, const Tree& criteria) {
    ImportChoice choice;
    choice.headerRow = 0;
    choice.nameColumn = 0;
    const std::size_t from = firstDataRow(choice);
    bool found = false;
    // The search goes down a whole column before the next one, so a text far below in column A
    // wins over one at the top of column B. If no column has a text, column 0 stays.
    for (std::size_t c = 0; c < sheet.columns && !found; ++c)
        for (std::size_t r = from; r < sheet.rows.size() && !found; ++r) {
            const SheetCell& cell = sheet.cell(r, c);
            // A text table holds numbers as texts: they are no names either.
            if (!cell.isNumber && !trim(cell.text).empty() && !readAnyNotation(cell.text)) {
                choice.nameColumn = c;
                found = true;
            }
        }
    // Matching comes last because it passes over the name column, which must be settled by then.
    matchColumns(choice, sheet, criteria);
    return choice;
}

ImportPlan planImport(const Sheet& sheet, const ImportChoice& choice, const Tree& criteria,
                      const std::function<void()>& step) {
    ImportPlan plan;
    const std::size_t n = criteria.rootCount();
    // Which column fills each criterion (none: the criterion gets no value).
    std::vector<std::optional<std::size_t>> columnOf(n);
    for (std::size_t c = 0; c < choice.criterionOfColumn.size(); ++c) {
        const int j = choice.criterionOfColumn[c];
        if (j >= 0 && static_cast<std::size_t>(j) < n && c != choice.nameColumn && !columnOf[j]) columnOf[j] = c;
    }
    std::vector<std::string> names;
    for (std::size_t j = 0; j < n; ++j) names.push_back(criterionName(criteria.root(j)));
    for (std::size_t r = firstDataRow(choice); r < sheet.rows.size(); ++r) {
        if (step) step();
        const SheetCell& nameCell = sheet.cell(r, choice.nameColumn);
        // A row is blank when its name and all imported columns are empty; content in a column
        // that is not imported does not keep it.
        bool empty = nameCell.empty();
        for (std::size_t j = 0; j < n && empty; ++j)
            if (columnOf[j]) empty = sheet.cell(r, *columnOf[j]).empty();
        if (empty) continue;  // a blank row between blocks of the table

        PlannedRow row;
        row.sheetRow = r;
        row.name = asNodeText(cellText(nameCell));
        // The check before the calculation refuses an alternative without a
        // name: such a row is not brought in to fail there.
        if (trim(row.name).empty()) {
            row.accepted = false;
            plan.refused.push_back(
                RefusedCell{r, choice.nameColumn, RefusedCell::kName, "Альтернатива"_cp, row.name, "нет имени альтернативы"_cp});
        }
        // Counts cells, not lost characters, and reaches the plan's total only if the whole row is
        // accepted.
        std::size_t lossy = nameCell.lossy > 0 ? 1 : 0;
        row.values.resize(n);
        for (std::size_t j = 0; j < n; ++j) {
            if (!columnOf[j]) continue;
            const SheetCell& cell = sheet.cell(r, *columnOf[j]);
            const std::string text = cellText(cell);
            const CellReading reading = readCell(*criteria.root(j), text);
            if (!reading.accepted) {
                row.accepted = false;
                plan.refused.push_back(RefusedCell{r, *columnOf[j], j, names[j], text, reading.reason});
                continue;
            }
            if (cell.lossy > 0) ++lossy;
            // An empty cell leaves the value unset, as a new alternative has it.
            row.values[j] = reading.value;
        }
        if (row.accepted) {
            ++plan.acceptedRows;
            plan.lossyTexts += lossy;
        } else {
            ++plan.refusedRows;
        }
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

Node* applyImport(Tree& alternatives, const Tree& criteria, const ImportPlan& plan, bool replace) {
    // The text of a value node without a value is made once per criterion and serves as the base
    // for every new alternative.
    std::vector<std::string> emptyNodes;
    for (std::size_t j = 0; j < criteria.rootCount(); ++j) emptyNodes.push_back(newValueNode(criteria.root(j)->text()));
    std::vector<Tree::Arranged> roots;
    // A present alternative is listed by its node with no text, a new one by its text with no
    // node. With `replace` the present ones are simply not listed.
    if (!replace)
        for (std::size_t k = 0; k < alternatives.rootCount(); ++k) roots.push_back({alternatives.root(k), {}});
    // New alternatives follow the kept ones, so the node for taken[k] is now[kept + k]. With 3
    // kept, the first new one is now[3].
    const std::size_t kept = roots.size();
    std::vector<const PlannedRow*> taken;
    for (const PlannedRow& row : plan.rows)
        if (row.accepted) {
            roots.push_back({nullptr, row.name});
            taken.push_back(&row);
        }
    // Only an addition of nothing ends here. With `replace`, a plan without accepted rows goes on
    // with an empty list of roots.
    if (taken.empty() && !replace) return nullptr;
    alternatives.beginBulk();
    const std::vector<Node*> now = alternatives.rearrangeChildren(nullptr, std::move(roots));
    for (std::size_t k = 0; k < taken.size(); ++k) {
        const std::vector<std::string>& parts = taken[k]->values;
        std::vector<Tree::Arranged> values;
        values.reserve(emptyNodes.size());
        for (std::size_t j = 0; j < emptyNodes.size(); ++j) {
            // An empty part, or one beyond the planned values, still gets its node, just without a
            // value, so the nodes stay in step with the criteria.
            const bool set = j < parts.size() && !parts[j].empty();
            values.push_back({nullptr, set ? withValue(emptyNodes[j], parts[j]) : emptyNodes[j]});
        }
        if (!values.empty()) alternatives.rearrangeChildren(now[kept + k], std::move(values));
    }
    alternatives.endBulk();
    return taken.empty() ? nullptr : now[kept];
}

}  // namespace qv
