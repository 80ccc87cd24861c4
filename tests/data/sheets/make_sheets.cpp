// Makes the spreadsheet test files of this folder that need a library:
// laptops.dmf (the criteria list the import tests use) and laptops.xlsx.
//
// Not part of the build; made once and kept. From the worktree, after a build:
//   g++ -std=c++20 -Isrc tests/data/sheets/make_sheets.cpp build/libquorvane_core.a \
//       $(pkg-config --libs xlsxwriter liborcus-0.17) -o /tmp/make_sheets && (cd tests/data/sheets && /tmp/make_sheets)
#include <xlsxwriter.h>

#include <string>

#include "files/listfile.h"
#include "model/layout.h"
#include "model/tree.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;

namespace {

void makeCriteria() {
    Tree criteria;
    // The function turns the cell's number into a preference: a price of 54990 gives 100-54.99 =
    // 45.01.
    Node* price = criteria.addRoot(withFunction(withImportance("Цена"_cp, "80"), "100-x/1000"));
    (void)price;
    criteria.addRoot(withFunction(withImportance("Вес"_cp, "50"), "100-x*20"));
    Node* colour = criteria.addRoot(withImportance("Цвет"_cp, "30"));
    criteria.addChild(colour, withPreference("Серый"_cp, "60"));
    criteria.addChild(colour, withPreference("Чёрный"_cp, "80"));
    criteria.addChild(colour, withPreference("Серебристый"_cp, "70"));
    criteria.addRoot(withFunction(withImportance("Оценка"_cp, "20"), "x"));
    // The name is relative, as is the one in makeXlsx, so the files land in the folder the program
    // is started from.
    writeListFile("laptops.dmf", criteria);
}

void makeXlsx() {
    lxw_workbook* book = workbook_new("laptops.xlsx");
    lxw_worksheet* s = workbook_add_worksheet(book, "Ноутбуки");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    const char* header[] = {"№", "Модель", "Цена", "Масса", "Цвет", "Примечание"};
    for (int c = 0; c < 6; ++c) worksheet_write_string(s, 0, c, header[c], nullptr);
    struct Row {
        const char* name;
        double price;
        // Any negative number will do; the cell is then not written at all, which differs from a
        // written zero.
        double weight;  // < 0: an empty cell
        const char* colour;
        const char* note;
    };
    // The colours differ in case from the criteria list, and Белый is absent from it.
    const Row rows[] = {
        {"Альфа 14", 54990, 1.35, "Серый", "лёгкий"},
        {"Бета 15", 61500.5, 1.9, "чёрный", nullptr},
        {"Гамма 13", 0, -1, "СЕРЕБРИСТЫЙ", "цена по формуле"},
        {"Дельта 16", 70000, 2.1, "Белый", "цвета нет в списке"},
        {"Эпсилон", 48000, 1.6, "Серый", "ёмкая батарея"},
    };
    for (int r = 0; r < 5; ++r) {
        const Row& row = rows[r];
        // Row 0 holds the header, so r + 1 is both the sheet row and the ordinal shown in the
        // first column.
        worksheet_write_number(s, r + 1, 0, r + 1, nullptr);
        worksheet_write_string(s, r + 1, 1, row.name, nullptr);
        // The row with r = 2 gets a formula and its price of 0 is not used. C2 is the price of the
        // first row, 54990, so the result is 55990; it is passed in because the library stores
        // formulas without calculating them.
        if (r == 2) worksheet_write_formula_num(s, r + 1, 2, "=C2+1000", nullptr, 55990);
        else worksheet_write_number(s, r + 1, 2, row.price, nullptr);
        if (row.weight >= 0) worksheet_write_number(s, r + 1, 3, row.weight, nullptr);
        worksheet_write_string(s, r + 1, 4, row.colour, nullptr);
        // Only Бета 15 has no note, so its last cell holds a date where the other rows hold text.
        if (row.note) worksheet_write_string(s, r + 1, 5, row.note, nullptr);
        else worksheet_write_number(s, r + 1, 5, 46389, date);  // a date: 02.01.2027
    }
    lxw_worksheet* second = workbook_add_worksheet(book, "Поставщики");
    worksheet_write_string(second, 0, 0, "Модель", nullptr);
    worksheet_write_string(second, 0, 1, "Цена", nullptr);
    worksheet_write_string(second, 1, 0, "Зета 12", nullptr);
    worksheet_write_number(second, 1, 1, 39990, nullptr);
    // Closing is what writes the file, and it also frees the book with its sheets and formats, so
    // no pointer from above may be used after it.
    workbook_close(book);
}

}  // namespace

int main() {
    makeCriteria();
    makeXlsx();
    return 0;
}
