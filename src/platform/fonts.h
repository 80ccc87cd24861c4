// The two fonts of the windows.
#pragma once

#include <QFont>

namespace qv {

// The fixed-pitch font of the trees, fields, marks and memos: "Courier New"
// at 11 pixels, with its metric-compatible stand-in Liberation Mono.
QFont fixedFont();

// The dialog font of the windows: "MS Sans Serif" at 11 pixels, with
// Liberation Sans where it is not installed.
QFont dialogFont();

}  // namespace qv
