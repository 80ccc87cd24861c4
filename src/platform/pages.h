// What the pages of the windows are built with: named labels, and pages
// whose controls scroll when the window is smaller than they need.
#pragma once

class QLabel;
class QVBoxLayout;
class QWidget;

namespace qv {

// A label with its object name and its caption (UTF-8).
QLabel* makeLabel(const char* name, const char* caption, QWidget* parent);

// A page whose controls scroll when the window is smaller than they need,
// over its status line (if any), which always spans the page. Returns the
// layout of the scrolled content; `outer` takes the status line.
QVBoxLayout* scrolledPage(QWidget* sheet, QVBoxLayout*& outer);

}  // namespace qv
