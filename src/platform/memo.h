// The memo: many lines of fixed-pitch text, shown fast at any length.
#pragma once

#include <QPlainTextEdit>

#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"

namespace qv {

// Multi-line text, fixed-pitch, without wrapping. The program sets all lines
// at once and reads them back line by line.
//
// A result can run to hundreds of thousands of lines, more than a text
// document fills and lays out quickly. So the lines the program sets are held
// as they are and shown by a light view over the widget that paints only the
// visible lines (with a caret, selection, copying and the keys that move
// through the text). When the user of an editable memo starts to edit (types,
// pastes, double-clicks the text), the text moves into the widget's own
// document and the user edits that; the lines are then read from the
// document. A new SetLines, Add or Clear by the program returns to the view.
class Memo : public Control<QPlainTextEdit> {
public:
    Memo(const char* name, QWidget* parent);

    void SetLines(const std::vector<std::string>& lines);
    void Add(std::string_view line);
    void Clear();
    int LineCount() const;
    std::string Line(int i) const;  // 0-based
    std::vector<std::string> Lines() const;

    // True while the user edits the text in the widget's document.
    bool IsEditing() const { return editing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class LineView;
    friend class LineView;

    // Moves the lines into the document, the caret and selection along.
    void startEditing();
    // Back to the view (the document emptied); the caller sets the lines.
    void stopEditing();

    // The lines as the program set them, while the view shows them.
    std::vector<std::string> lines_;
    LineView* view_ = nullptr;
    bool editing_ = false;
    bool settingText_ = false;
};

}  // namespace qv
