// The program's pictures: its own icon, and the menu pictures taken from
// the desktop's icon theme with our own drawings where the theme has none.
#pragma once

#include <QIcon>

namespace qv {

QIcon programIcon();
QIcon exitIcon();   // "Выход"
QIcon aboutIcon();  // "О программе"

}  // namespace qv
