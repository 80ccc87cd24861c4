// The box after an import that left rows out or lost characters: every row not
// imported with its refused cells and why, with "Копировать" for the whole list.
#pragma once

#include <string>

#include "files/sheet_import.h"

class QWidget;

namespace qv {

// The text of the box (CP1251): what was imported, each refused cell on a
// line of its own ("Строка 5, «Цвет»: «Белый» — …"), the texts written with "?".
std::string importReportText(const ImportPlan& plan, const std::string& shownName);

// Shows it modally (object name "ImportReport").
void showImportReport(const ImportPlan& plan, const std::string& shownName, QWidget* parent);

}  // namespace qv
