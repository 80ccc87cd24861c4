/*
 * Shows a list of lines in a light view that paints only what is in sight, and moves the text into
 * the QPlainTextEdit document once it is edited. The text lives in one place at a time, and
 * editing_ tells which: lines_ under the view, or the document with the view hidden. Keys reach
 * the memo first, which offers them to the view and calls startEditing for one that changes the
 * text. SetLines and Add go back to the view through stopEditing. While the memo itself fills or
 * clears the document, settingText_ silences the textChanged handler.
 */
#include "platform/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

#include "platform/fonts.h"
#include "platform/text_edge.h"

namespace qv {

namespace {

QString joinLines(const std::vector<std::string>& lines) {
    // Room for each line and one break, so the text grows without reallocating: "ab" and "c"
    // reserve 5 and give "ab\nc", 4 characters. An empty list and a single empty line both give an
    // empty text.
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 1;
    QString text;
    text.reserve(static_cast<qsizetype>(size));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += QChar(u'\n');
        text += toQString(lines[i]);
    }
    return text;
}

// A place in the lines: line and column (CP1251 is one byte a character, so
// the column is a byte index as well as a character index).
struct TextPos {
    int line = 0;
    int col = 0;
    friend bool operator==(const TextPos&, const TextPos&) = default;
    // The defaulted comparison follows the order of the fields, line before column, so (1, 9)
    // comes before (2, 0). The selection code relies on this.
    friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

// Keys that change the text of an editable memo.
bool editsText(QKeyEvent* e) {
    // Shortcuts are matched before the modifier test further down, which would turn away those
    // typed with Control.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
        e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfWord) ||
        e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteCompleteLine) ||
        e->matches(QKeySequence::InsertParagraphSeparator) || e->matches(QKeySequence::InsertLineSeparator))
        return true;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
        return true;
    default:
        break;
    }
    const QString text = e->text();
    if (text.isEmpty() || e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    for (const QChar c : text)
        if (!c.isPrint()) return false;
    return true;
}

constexpr int kMargin = 4;  // as the document's margin of the edit mode

}  // namespace

class Memo::LineView : public QAbstractScrollArea {
public:
    // Neither the view nor its parts take the focus: keys must arrive at the memo, whose
    // keyPressEvent decides between moving in the view and editing.
    explicit LineView(Memo* memo) : QAbstractScrollArea(memo), memo_(memo) {
        setFocusPolicy(Qt::NoFocus);
        viewport()->setCursor(Qt::IBeamCursor);
        viewport()->setFocusPolicy(Qt::NoFocus);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
        horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    }

    // The memo's lines were replaced.
    void reset() {
        // Recomputed from all lines, since the longest one may be gone; appended() only needs to
        // compare the new line.
        widest_ = 0;
        for (const auto& l : lines()) widest_ = std::max(widest_, l.size());
        caret_ = anchor_ = TextPos{};
        dragging_ = false;
        updateScrollBars();
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
        viewport()->update();
    }

    // A line was added at the end.
    void appended() {
        // The line must already be in lines_, as back() needs a non-empty list. Caret, selection
        // and scroll position stay as they were.
        widest_ = std::max(widest_, lines().back().size());
        updateScrollBars();
        viewport()->update();
    }

    TextPos caret() const { return caret_; }
    TextPos anchor() const { return anchor_; }
    int firstLine() const { return verticalScrollBar()->value(); }

    // Moving keys, select-all and copy; false for every other key.
    bool navigate(QKeyEvent* e) {
        if (e->matches(QKeySequence::Copy)) {
            copy();
            return true;
        }
        if (e->matches(QKeySequence::SelectAll)) {
            anchor_ = TextPos{};
            caret_ = endPos();
            viewport()->update();
            return true;
        }
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        // A page is one line less than fits, so one line stays in sight as a guide: with 20
        // visible lines the caret moves 19.
        const int page = std::max(1, visibleLines() - 1);
        const int last = std::max(0, static_cast<int>(lines().size()) - 1);
        TextPos to = caret_;
        switch (e->key()) {
        case Qt::Key_Up: to.line -= 1; break;
        case Qt::Key_Down: to.line += 1; break;
        case Qt::Key_PageUp: to.line -= page; break;
        case Qt::Key_PageDown: to.line += page; break;
        case Qt::Key_Left:
            if (to.col > 0)
                --to.col;
            else if (to.line > 0)
                to = TextPos{to.line - 1, lineLength(to.line - 1)};
            break;
        case Qt::Key_Right:
            if (to.col < lineLength(to.line))
                ++to.col;
            else if (to.line < last)
                to = TextPos{to.line + 1, 0};
            break;
        case Qt::Key_Home: to = ctrl ? TextPos{} : TextPos{to.line, 0}; break;
        case Qt::Key_End: to = ctrl ? endPos() : TextPos{to.line, lineLength(to.line)}; break;
        // Nothing has changed yet at this point, so the memo can still treat the key as editing or
        // pass it to the window.
        default: return false;
        }
        // Up, Down and the page keys may have left the text, and the new line may be shorter. From
        // column 40 a step to a line of 10 characters lands at column 10, and the 40 is not
        // remembered. With no lines both values become 0.
        to.line = std::clamp(to.line, 0, last);
        to.col = std::clamp(to.col, 0, lineLength(to.line));
        moveCaret(to, shift);
        return true;
    }

    void copy() const {
        // With nothing selected the whole text is copied.
        const QString text = hasSelection() ? selectedText() : joinLines(lines());
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        const QFontMetrics fm(font());
        const int h = lineHeight();
        const int first = firstLine();
        const int dx = kMargin - horizontalScrollBar()->value();
        const auto [from, to] = ordered();
        const bool caretShown = !memo_->isReadOnly() && memo_->hasFocus();
        const int count = static_cast<int>(lines().size());
        p.setPen(palette().color(QPalette::Text));
        // Starts at the first visible line and stops at the bottom edge, so the cost of painting
        // depends on the height of the view and not on the number of lines.
        for (int i = first, y = kMargin; i < count && y < viewport()->height(); ++i, y += h) {
            const QString text = toQString(lines()[static_cast<std::size_t>(i)]);
            if (from != to && i >= from.line && i <= to.line) {
                // The line is drawn in three pieces: before, inside and after the selection. With
                // columns 2 to 4 of "abcdef" selected these are "ab", "cd" on the highlight, and
                // "ef". On lines between the two ends the middle piece is the whole line.
                const int a = i == from.line ? from.col : 0;
                const int b = i == to.line ? to.col : static_cast<int>(text.size());
                const int xa = fm.horizontalAdvance(text.left(a));
                // A selected line break shows as a space's width.
                const int xb = fm.horizontalAdvance(text.left(b)) + (i < to.line ? fm.horizontalAdvance(u' ') : 0);
                p.fillRect(QRect(dx + xa, y, xb - xa, h), palette().color(QPalette::Highlight));
                p.drawText(QPoint(dx, y + fm.ascent()), text.left(a));
                p.setPen(palette().color(QPalette::HighlightedText));
                p.drawText(QPoint(dx + xa, y + fm.ascent()), text.mid(a, b - a));
                p.setPen(palette().color(QPalette::Text));
                p.drawText(QPoint(dx + fm.horizontalAdvance(text.left(b)), y + fm.ascent()), text.mid(b));
            } else {
                p.drawText(QPoint(dx, y + fm.ascent()), text);
            }
            if (caretShown && i == caret_.line) {
                const int x = dx + fm.horizontalAdvance(text.left(caret_.col));
                p.fillRect(QRect(x, y, 1, h), palette().color(QPalette::Text));
            }
        }
        // With no lines the loop above never runs, so the caret of an empty editable memo is drawn
        // here.
        if (caretShown && count == 0) p.fillRect(QRect(dx, kMargin, 1, h), palette().color(QPalette::Text));
    }

    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        updateScrollBars();
    }

    // Painting reads both scroll bars afresh, so a repaint is all that scrolling needs.
    void scrollContentsBy(int, int) override { viewport()->update(); }

    void mousePressEvent(QMouseEvent* e) override {
        memo_->setFocus(Qt::MouseFocusReason);
        if (e->button() != Qt::LeftButton) return;
        moveCaret(posAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
        dragging_ = true;
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (dragging_) moveCaret(posAt(e->position().toPoint()), true);
    }

    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

    // A double click on an editable memo starts editing, at that place.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        // The caret is placed first because startEditing carries it over into the document's
        // cursor.
        moveCaret(posAt(e->position().toPoint()), false);
        if (!memo_->isReadOnly()) memo_->startEditing();
    }

    // The standard items of a text's menu (in the words of Qt's translations).
    void contextMenuEvent(QContextMenuEvent* e) override {
        memo_->setFocus(Qt::MouseFocusReason);
        QMenu menu(this);
        const char* context = "QWidgetTextControl";
        QAction* copyAction = menu.addAction(QCoreApplication::translate(context, "&Copy"), this, [this] { copy(); });
        copyAction->setShortcut(QKeySequence::Copy);
        if (!memo_->isReadOnly()) {
            QAction* paste = menu.addAction(QCoreApplication::translate(context, "&Paste"), memo_, [m = memo_] {
                // Editing must start before the paste. Otherwise the text would go into an empty
                // document, and the textChanged handler would then drop lines_.
                m->startEditing();
                m->paste();
            });
            paste->setShortcut(QKeySequence::Paste);
            const QClipboard* clipboard = QGuiApplication::clipboard();
            paste->setEnabled(clipboard && !clipboard->text().isEmpty());
        }
        menu.addSeparator();
        QAction* all = menu.addAction(QCoreApplication::translate(context, "Select All"), this, [this] {
            anchor_ = TextPos{};
            caret_ = endPos();
            viewport()->update();
        });
        all->setShortcut(QKeySequence::SelectAll);
        menu.exec(e->globalPos());
    }

private:
    const std::vector<std::string>& lines() const { return memo_->lines_; }

    int lineHeight() const { return std::max(1, QFontMetrics(font()).height()); }
    int visibleLines() const { return std::max(1, (viewport()->height() - kMargin) / lineHeight()); }
    int lineLength(int i) const {
        // A line outside the list has length 0, which lets the moving keys and endPos work on an
        // empty memo.
        return i >= 0 && i < static_cast<int>(lines().size()) ? static_cast<int>(lines()[static_cast<std::size_t>(i)].size()) : 0;
    }
    TextPos endPos() const {
        const int last = std::max(0, static_cast<int>(lines().size()) - 1);
        return TextPos{last, lineLength(last)};
    }
    bool hasSelection() const { return anchor_ != caret_; }
    std::pair<TextPos, TextPos> ordered() const {
        return anchor_ < caret_ ? std::pair{anchor_, caret_} : std::pair{caret_, anchor_};
    }

    QString selectedText() const {
        const auto [from, to] = ordered();
        QString text;
        for (int i = from.line; i <= to.line; ++i) {
            // Called only with a selection, so both ends lie on existing lines. From (0, 2) to (1,
            // 1) in "abcd" and "xy" the result is "cd\nx".
            const std::string& l = lines()[static_cast<std::size_t>(i)];
            const std::size_t a = i == from.line ? static_cast<std::size_t>(from.col) : 0;
            const std::size_t b = i == to.line ? static_cast<std::size_t>(to.col) : l.size();
            if (i > from.line) text += QChar(u'\n');
            text += toQString(std::string_view(l).substr(a, b - a));
        }
        return text;
    }

    void updateScrollBars() {
        const int count = static_cast<int>(lines().size());
        const int page = visibleLines();
        // The bar counts lines, and its value is the number of the first one shown. 100 lines with
        // 20 visible give 0 to 80, so the last page ends with the last line.
        verticalScrollBar()->setRange(0, std::max(0, count - page));
        verticalScrollBar()->setPageStep(page);
        verticalScrollBar()->setSingleStep(1);
        const QFontMetrics fm(font());
        // An estimate from the longest line, which spares measuring every text; it fits because
        // the memo's font is fixed-pitch. At 7 pixels a character, 100 characters need 700 + 8 + 1
        // = 709 pixels, the last one leaving room for the caret. The product is taken in 64 bits
        // and clamped before it becomes an int.
        const qint64 width = static_cast<qint64>(widest_) * fm.horizontalAdvance(u'M') + 2 * kMargin + 1;
        const int w = viewport()->width();
        horizontalScrollBar()->setRange(0, static_cast<int>(std::clamp<qint64>(width - w, 0, 1 << 30)));
        horizontalScrollBar()->setPageStep(std::max(1, w));
        horizontalScrollBar()->setSingleStep(std::max(1, fm.horizontalAdvance(u'M')));
    }

    TextPos posAt(QPoint point) const {
        TextPos pos;
        if (lines().empty()) return pos;
        const int row = (point.y() - kMargin) / lineHeight();
        pos.line = std::clamp(firstLine() + (point.y() < kMargin ? -1 : row), 0, static_cast<int>(lines().size()) - 1);
        const QString text = toQString(lines()[static_cast<std::size_t>(pos.line)]);
        const QFontMetrics fm(font());
        const int x = point.x() - kMargin + horizontalScrollBar()->value();
        // The nearest place between two characters.
        int col = 0;
        // With characters 7 pixels wide, x = 9 is past the middle of the first (3) but before that
        // of the second (10), so the column is 1. Beyond the end of the line the loop runs out and
        // leaves the line's length.
        for (int left = 0; col < text.size(); ++col) {
            const int right = fm.horizontalAdvance(text.left(col + 1));
            if (x < (left + right) / 2) break;
            left = right;
        }
        pos.col = col;
        return pos;
    }

    void moveCaret(TextPos to, bool keepAnchor) {
        caret_ = to;
        if (!keepAnchor) anchor_ = to;
        // Keep the caret in sight.
        QScrollBar* v = verticalScrollBar();
        if (caret_.line < v->value())
            v->setValue(caret_.line);
        else if (caret_.line >= v->value() + visibleLines())
            v->setValue(caret_.line - visibleLines() + 1);
        const QFontMetrics fm(font());
        const int x = caret_.line < static_cast<int>(lines().size())
                          ? fm.horizontalAdvance(toQString(lines()[static_cast<std::size_t>(caret_.line)]).left(caret_.col))
                          : 0;
        QScrollBar* hb = horizontalScrollBar();
        const int w = viewport()->width() - 2 * kMargin;
        if (x < hb->value())
            hb->setValue(x);
        else if (w > 0 && x > hb->value() + w)
            hb->setValue(x - w);
        viewport()->update();
    }

    Memo* memo_;
    std::size_t widest_ = 0;  // the longest line, in characters
    TextPos caret_;
    TextPos anchor_;
    bool dragging_ = false;
};

// ---- the memo -----------------------------------------------------------------------

Memo::Memo(const char* name, QWidget* parent) : Control(name, parent) {
    setFont(fixedFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_ = new LineView(this);
    view_->setGeometry(rect());
    // The document changed by other means than the program's lines (the
    // text set or edited through the widget itself): it holds the text now.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (settingText_ || editing_) return;
        editing_ = true;
        view_->hide();
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<std::string>().swap(lines_);
    });
}

void Memo::startEditing() {
    if (editing_) return;
    // The view's state is read first, while lines_ still holds the text it refers to.
    const TextPos caret = view_->caret();
    const TextPos anchor = view_->anchor();
    const int first = view_->firstLine();
    const int left = view_->horizontalScrollBar()->value();
    settingText_ = true;
    setPlainText(joinLines(lines_));
    settingText_ = false;
    editing_ = true;
    auto place = [this](TextPos p) {
        const QTextBlock block = document()->findBlockByNumber(p.line);
        // A block's length counts its separator, so length - 1 is the place after the last
        // character: for "abc" the length is 4 and the column at most 3.
        return block.isValid() ? block.position() + std::min(p.col, block.length() - 1) : 0;
    };
    QTextCursor cursor(document());
    // Anchor first, then the caret with KeepAnchor, so a selection made backwards keeps its
    // direction.
    cursor.setPosition(place(anchor));
    cursor.setPosition(place(caret), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // Without wrapping each line is one row, so the view's first line number also fits the
    // editor's bar.
    verticalScrollBar()->setValue(first);
    horizontalScrollBar()->setValue(left);
    ensureCursorVisible();
    std::vector<std::string>().swap(lines_);
    // Asked before the view is hidden, so that typing goes on in the memo if it had the focus.
    const bool hadFocus = view_->hasFocus() || hasFocus();
    view_->hide();
    if (hadFocus) setFocus();
}

void Memo::stopEditing() {
    if (!editing_) return;
    settingText_ = true;
    // The edited text is discarded and lines_ is left empty, so a caller that wants to keep it
    // must take Lines() first, as Add does. The caller then fills lines_ and resets the view.
    clear();
    settingText_ = false;
    editing_ = false;
    view_->setGeometry(rect());
    view_->show();
    view_->raise();
}

void Memo::SetLines(const std::vector<std::string>& lines) {
    stopEditing();
    lines_ = lines;
    view_->reset();
}

void Memo::Add(std::string_view line) {
    if (editing_) {
        // The user's edits are taken out of the document before stopEditing clears it. The reset
        // puts the caret back at the start; a line added outside editing leaves it alone.
        std::vector<std::string> lines = Lines();
        stopEditing();
        lines_ = std::move(lines);
        view_->reset();
    }
    lines_.emplace_back(line);
    view_->appended();
}

void Memo::Clear() { SetLines({}); }

int Memo::LineCount() const {
    if (!editing_) return static_cast<int>(lines_.size());
    // An empty document still has one block, so it is told apart here to count as no lines.
    return document()->isEmpty() ? 0 : document()->blockCount();
}

std::string Memo::Line(int i) const {
    if (i < 0 || i >= LineCount()) return {};
    if (!editing_) return lines_[static_cast<std::size_t>(i)];
    return fromQString(document()->findBlockByNumber(i).text());
}

std::vector<std::string> Memo::Lines() const {
    if (!editing_) return lines_;
    std::vector<std::string> lines;
    if (document()->isEmpty()) return lines;
    lines.reserve(static_cast<std::size_t>(document()->blockCount()));
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) lines.push_back(fromQString(b.text()));
    return lines;
}

void Memo::keyPressEvent(QKeyEvent* event) {
    // Moving and copying are tried first, so they never start editing. A key that does start it
    // goes on to the editor below: typing "a" moves the text into the document and then inserts
    // the letter there.
    if (!editing_) {
        if (view_->navigate(event)) {
            event->accept();
            return;
        }
        if (isReadOnly() || !editsText(event)) {
            event->ignore();  // to the window (Escape, the default button)
            return;
        }
        startEditing();
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent* event) {
    // Text still being composed has an empty commit string and leaves the view in place; only
    // finished input starts editing.
    if (!editing_ && !isReadOnly() && !event->commitString().isEmpty()) startEditing();
    QPlainTextEdit::inputMethodEvent(event);
}

void Memo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // The view is in no layout, so it must be made to cover the memo by hand.
    view_->setGeometry(rect());
}

void Memo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // The view draws its caret only while the memo has the focus, so it must repaint when that
    // changes.
    if (!editing_) view_->viewport()->update();
}

void Memo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (!editing_) view_->viewport()->update();
}

}  // namespace qv
