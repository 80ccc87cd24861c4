/*
 * Builds the program's controls on Qt widgets: Qt's signals become the controls' own events
 * through fire, and texts are converted between CP1251 and QString on the way in and out. Flags
 * raised around a change made by the program tell it from the user's, so that filters let it pass
 * or an event stays silent. The memo has two states: a light view paints its lines_, until an edit
 * moves them into the document, which holds the text until SetLines or Add brings the view back.
 * Focus events come from one dispatcher, where controls are registered for as long as their
 * FocusEvents live.
 */
#include "platform/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QTextBlock>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "platform/fonts.h"
#include "platform/text_edge.h"

namespace qv {

// ---- focus events -----------------------------------------------------------------

namespace {

// Follows the focus of the application and runs the focus events of the
// controls it leaves and enters. It keeps the last focused control of every
// window, so that the focus leaving a window and coming back runs nothing.
class FocusDispatcher : public QObject {
public:
    // Created at the first call and owned by the application object, which must exist before the
    // first control with focus events is built.
    static FocusDispatcher& instance() {
        static FocusDispatcher* dispatcher = new FocusDispatcher(qApp);
        return *dispatcher;
    }

    void add(QWidget* widget, FocusEvents* events) { controls_.insert(widget, events); }
    void remove(QWidget* widget) { controls_.remove(widget); }

private:
    explicit FocusDispatcher(QObject* parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    }

    // The controls with focus events that hold `widget`, innermost first.
    std::vector<QPointer<QWidget>> chainOf(QWidget* widget) const {
        // The walk includes the window and stops there, so a field in a dialog never reaches
        // controls of the window that owns the dialog. The pointers are weak because a handler may
        // delete widgets further along the chain.
        std::vector<QPointer<QWidget>> chain;
        for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (controls_.contains(w)) chain.emplace_back(w);
        return chain;
    }

    static bool holds(const std::vector<QPointer<QWidget>>& chain, const QWidget* w) {
        for (const auto& c : chain)
            if (c == w) return true;
        return false;
    }

    void fireFor(const QPointer<QWidget>& widget, bool enter) {
        // Looked up anew for every event, since a handler run just before may have destroyed this
        // control or its events.
        if (!widget) return;
        auto it = controls_.find(widget.data());
        if (it == controls_.end()) return;
        fire(enter ? it.value()->OnEnter : it.value()->OnExit);
    }

    void focusMoved(QWidget* now) {
        if (!now) return;  // the window lost the focus: no control is left
        QWidget* window = now->window();
        auto slot = active_.find(window);
        if (slot == active_.end()) {
            slot = active_.insert(window, QPointer<QWidget>());
            // Without this a later window created at the same address would inherit the dead one's
            // last control.
            connect(window, &QObject::destroyed, this, [this, window] { active_.remove(window); });
        }
        if (slot.value() == now) return;  // back from another window
        const QPointer<QWidget> previous = slot.value();
        // Recorded before a handler runs: one that moves the focus comes back into this method and
        // must find the new state.
        slot.value() = now;

        // Between two fields of one group the chains are {first, group} and {second, group}: the
        // first exits, the second enters, and the group, being in both, gets nothing. Exits run
        // from the innermost control outwards, entries from the outermost inwards. A previous
        // control that is null, in a new window or after its deletion, gives an empty chain and no
        // exits.
        const auto left = chainOf(previous);
        const auto entered = chainOf(now);
        for (const auto& w : left)
            if (!holds(entered, w)) fireFor(w, false);
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            if (!holds(left, *it)) fireFor(*it, true);
    }

    QHash<QWidget*, FocusEvents*> controls_;
    QHash<QWidget*, QPointer<QWidget>> active_;
};

}  // namespace

FocusEvents::FocusEvents(QWidget* widget) : widget_(widget) { FocusDispatcher::instance().add(widget, this); }

// The widget serves only as a key here and is not touched, so it may already be partly destroyed.
FocusEvents::~FocusEvents() { FocusDispatcher::instance().remove(widget_); }

// ---- buttons ----------------------------------------------------------------------

Button::Button(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setText(caption);
    // Otherwise a button in a dialog is auto-default, and Enter pressed in another field could
    // click it.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { fire(OnClick); });
}

void Button::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the keypad carries the keypad modifier, which is masked out so that both
    // keys click; with Ctrl, Shift or Alt the key goes to Qt.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isEnabled()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

CheckBox::CheckBox(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setText(caption);
    // toggled also reports a change made by the program, so OnClick runs then too.
    connect(this, &QCheckBox::toggled, this, [this] { fire(OnClick); });
}

RadioButton::RadioButton(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setText(caption);
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        // Choosing one button of a group unchecks another, and both report it; only the one now
        // checked runs OnClick.
        if (checked) fire(OnClick);
    });
}

// ---- text fields ------------------------------------------------------------------

namespace {

// What the user types, pastes or drops into a one-line field. The field
// holds one line: a pasted text is taken up to its first line end (a copied
// line or table cell brings its line end along), and every other control
// character becomes a blank, as the field shows it; a line end or a TAB in a
// node text would otherwise break the list file into other nodes or levels.
// With a maximum length, a paste is cut to what fits and a keystroke that
// does not fit is refused, the way a native edit control does. A text set by
// the program passes unchanged.
class OneLineInput : public QValidator {
public:
    // `maxLength` (0: none) and `settingText` belong to the control.
    OneLineInput(QLineEdit* field, const int& maxLength, const bool& settingText)
        : QValidator(field), maxLength_(maxLength), settingText_(settingText) {
        // Connected before the control's own handlers, which may change the
        // text again.
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { last_ = text; });
    }

    // Finds what the user inserted by comparing the new text with last_, filters it and puts the
    // text together again. Pasting X, a line end and Y between ab and cd gives 7 characters with
    // the cursor at 5: prefix 2, suffix 2 and three inserted, cut to X at the line end. The field
    // ends up with abXcd and the cursor at 3.
    State validate(QString& input, int& pos) const override {
        const QString& old = last_;
        if (settingText_ || input == old) return Acceptable;
        // What the user inserted ends at the cursor; the text before and
        // after it is what remained of the old text.
        qsizetype prefix = 0;
        const qsizetype maxPrefix = std::min<qsizetype>({old.size(), input.size(), pos});
        while (prefix < maxPrefix && old.at(prefix) == input.at(prefix)) ++prefix;
        qsizetype suffix = 0;
        const qsizetype maxSuffix = std::min<qsizetype>(old.size() - prefix, input.size() - pos);
        while (suffix < maxSuffix && old.at(old.size() - 1 - suffix) == input.at(input.size() - 1 - suffix)) ++suffix;

        QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        for (qsizetype k = 0; k < inserted.size(); ++k) {
            const char16_t c = inserted.at(k).unicode();
            if (c == u'\r' || c == u'\n') {
                inserted.truncate(k);
                break;
            }
            if (c < 0x20) inserted[k] = QLatin1Char(' ');
        }
        const qsizetype size = prefix + inserted.size() + suffix;
        // The last test lets a text beyond the limit, set by the program, still be shortened: with
        // a limit of 5, going from 8 characters to 7 passes. Pasting XYZ after abcd gives 7, so
        // room is 1 and X remains; in a full field room is 0 and the edit is refused.
        if (maxLength_ > 0 && size > maxLength_ && size > old.size()) {
            const qsizetype room = maxLength_ - (prefix + suffix);
            if (room <= 0) return Invalid;
            inserted.truncate(room);
        }
        input = input.left(prefix) + inserted + input.right(suffix);
        pos = static_cast<int>(prefix + inserted.size());
        return Acceptable;
    }

private:
    // References, so that a later change of the control's limit or flag counts at once.
    const int& maxLength_;
    const bool& settingText_;
    QString last_;
};

// Qt cuts every text of a line edit, also one set by the program, to 32767
// characters unless told otherwise: a longer text read from a list file
// would lose its end when written back.
constexpr int kUnlimited = std::numeric_limits<int>::max();

// Lets the undo and redo keys pass a text field by: Qt's line edit would
// claim them for its own undo, which knows nothing of the lists.
class UndoKeysToWindow : public QObject {
public:
    using QObject::QObject;

    static bool isUndoKey(const QKeyEvent* key) {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // The standard redo key differs between platforms, so Ctrl+Y and Ctrl+Shift+Z are both
        // named besides it.
        return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
               (key->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
               (key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An accepted ShortcutOverride would turn the key into ordinary input for the field; the
        // KeyPress is stopped as well, so that the field's own undo cannot run when no shortcut
        // takes the key.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        if (!isUndoKey(static_cast<QKeyEvent*>(event))) return false;
        // Not taken by the field: the window's shortcut gets the key.
        event->ignore();
        return true;
    }
};

}  // namespace

void leaveUndoKeysToWindow(QWidget* field) {
    field->installEventFilter(new UndoKeysToWindow(field));
}

Edit::Edit(const char* name, QWidget* parent) : Control(name, parent) {
    leaveUndoKeysToWindow(this);
    setMaxLength(kUnlimited);
    // Built before the next connection because slots run in the order they were connected. If
    // OnChange sets another text, the nested signal must be the last to write last_; the other way
    // round, the outer signal would put the older text back.
    setValidator(new OneLineInput(this, maxLength_, settingText_));
    // textChanged reports the program's changes as well, so a SetText with a different text runs
    // OnChange.
    connect(this, &QLineEdit::textChanged, this, [this] { fire(OnChange); });
}

void Edit::keyPressEvent(QKeyEvent* event) {
    if (OnKey) {
        bool taken = false;
        runGuarded([&] { taken = OnKey(event->key(), event->modifiers() & ~Qt::KeypadModifier); });
        if (taken) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

std::string Edit::Text() const { return fromQString(text()); }

void Edit::SetText(std::string_view cp1251) {
    settingText_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{settingText_};
    setText(toQString(cp1251));
}

ComboBox::ComboBox(const char* name, QWidget* parent) : Control(name, parent) {
    // Must come first: lineEdit() is null while the box is not editable. NoInsert keeps Enter from
    // adding the typed text to the list, and without a completer nothing is filled in behind the
    // cursor.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // The combo box hands its keys to its line edit directly.
    leaveUndoKeysToWindow(this);
    leaveUndoKeysToWindow(lineEdit());
    lineEdit()->setMaxLength(kUnlimited);
    lineEdit()->setValidator(new OneLineInput(lineEdit(), noLimit_, settingText_));
    // Unlike in the edit field, only the user's own editing runs OnChange; textEdited says nothing
    // of texts set by the program.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { fire(OnChange); });
}

std::string ComboBox::Text() const { return fromQString(currentText()); }

void ComboBox::SetText(std::string_view cp1251) {
    settingText_ = true;
    setEditText(toQString(cp1251));
    settingText_ = false;
}

// ---- the memo's view --------------------------------------------------------------

namespace {

QString joinLines(const std::vector<std::string>& lines) {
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
    friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

// Keys that change the text of an editable memo.
bool editsText(QKeyEvent* e) {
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
    // Escape and the like carry a control character as their text, which is not printable and so
    // does not count.
    for (const QChar c : text)
        if (!c.isPrint()) return false;
    return true;
}

constexpr int kMargin = 4;  // as the document's margin of the edit mode

}  // namespace

// Paints the lines while the memo is not editing and turns mouse and keys into a caret and a
// selection. It keeps no copy but reads the memo's own lines, so a change of them must be followed
// by reset or appended; otherwise the scroll ranges, widest_ and the caret would describe the old
// text.
class Memo::LineView : public QAbstractScrollArea {
public:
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
        widest_ = std::max(widest_, lines().back().size());
        updateScrollBars();
        viewport()->update();
    }

    TextPos caret() const { return caret_; }
    TextPos anchor() const { return anchor_; }
    // The scroll bar counts lines, not pixels, so its value is a line index.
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
        // One line less than fits, so that a line of the old page stays in sight: 19 of 20.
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
        default: return false;
        }
        to.line = std::clamp(to.line, 0, last);
        to.col = std::clamp(to.col, 0, lineLength(to.line));
        moveCaret(to, shift);
        return true;
    }

    void copy() const {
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
        // Starts at the first line in sight and ends at the lower edge, so the cost depends on the
        // height of the view and not on the number of lines.
        for (int i = first, y = kMargin; i < count && y < viewport()->height(); ++i, y += h) {
            const QString text = toQString(lines()[static_cast<std::size_t>(i)]);
            if (from != to && i >= from.line && i <= to.line) {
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
        if (caretShown && count == 0) p.fillRect(QRect(dx, kMargin, 1, h), palette().color(QPalette::Text));
    }

    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        updateScrollBars();
    }

    // A step of the vertical bar is a line, so the contents are painted again and not shifted by
    // the given distance.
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
        // startEditing takes the caret from the view, so it has to be placed first.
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
                // Pasting acts on the document, which holds the lines and the cursor only after
                // startEditing.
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
        verticalScrollBar()->setRange(0, std::max(0, count - page));
        verticalScrollBar()->setPageStep(page);
        verticalScrollBar()->setSingleStep(1);
        const QFontMetrics fm(font());
        // An estimate from the longest line's character count, which saves measuring every line;
        // 64 bits keep the product from overflowing before the clamp. The added 1 leaves room for
        // the caret.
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
        // Division rounds toward zero, so a point just above the margin would give row 0; the -1
        // makes dragging over the top edge reach the line before and scroll. Points below the last
        // line give the last line.
        pos.line = std::clamp(firstLine() + (point.y() < kMargin ? -1 : row), 0, static_cast<int>(lines().size()) - 1);
        const QString text = toQString(lines()[static_cast<std::size_t>(pos.line)]);
        const QFontMetrics fm(font());
        const int x = point.x() - kMargin + horizontalScrollBar()->value();
        // The nearest place between two characters.
        int col = 0;
        // With characters 8 wide, x = 11 lies before 12, the middle of the second one, and gives
        // column 1, while x = 13 gives column 2. Past the end the loop runs out and gives the
        // line's length.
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
    // Lies over the whole memo, scroll bars included, and covers the empty document until editing
    // starts.
    view_ = new LineView(this);
    view_->setGeometry(rect());
    // The document changed by other means than the program's lines (the
    // text set or edited through the widget itself): it holds the text now.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Changes made by startEditing and stopEditing are the memo's own and are passed over; so
        // is typing, which is in the document already.
        if (settingText_ || editing_) return;
        editing_ = true;
        view_->hide();
        // Swapping with an empty vector frees the memory, which clear() would keep.
        std::vector<std::string>().swap(lines_);
    });
}

void Memo::startEditing() {
    if (editing_) return;
    // Read before the text moves: the editor takes over the view's caret, selection and scroll
    // position, so that nothing jumps when the first key is typed.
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
        return block.isValid() ? block.position() + std::min(p.col, block.length() - 1) : 0;
    };
    QTextCursor cursor(document());
    cursor.setPosition(place(anchor));
    // Anchor first, caret second: this order keeps the direction in which the selection was made.
    cursor.setPosition(place(caret), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // Without wrapping the editor's vertical bar counts lines too, so the view's value fits as it
    // is.
    verticalScrollBar()->setValue(first);
    horizontalScrollBar()->setValue(left);
    ensureCursorVisible();
    std::vector<std::string>().swap(lines_);
    const bool hadFocus = view_->hasFocus() || hasFocus();
    view_->hide();
    if (hadFocus) setFocus();
}

void Memo::stopEditing() {
    if (!editing_) return;
    settingText_ = true;
    // The text is dropped here and lines_ is empty after it, so a caller that needs the text takes
    // it beforehand, and then fills lines_ and calls reset.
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
        // Taken before stopEditing, which clears the document. Going back to the view puts its
        // caret at the top.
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
    // A document has at least one block even when it is empty, hence the separate 0.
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
    if (!editing_) {
        // While the view is shown, moving and copying are done by the view, a key that changes no
        // text or meets a read-only memo is left to the parent, and the rest starts editing. The
        // key that started it goes on to the editor below, so the first letter typed is not lost.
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
    // Text composed with an input method arrives here and not as a key press, so it has to start
    // editing as well.
    if (!editing_ && !isReadOnly() && !event->commitString().isEmpty()) startEditing();
    QPlainTextEdit::inputMethodEvent(event);
}

void Memo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    view_->setGeometry(rect());
}

void Memo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // The view draws its caret only while the memo has the focus, so gaining and losing it both
    // need a repaint.
    if (!editing_) view_->viewport()->update();
}

void Memo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (!editing_) view_->viewport()->update();
}

// ---- numbers ----------------------------------------------------------------------

TrackBar::TrackBar(const char* name, QWidget* parent) : Control(name, parent) {
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    // A change of the position, by the program or by the user.
    connect(this, &QSlider::valueChanged, this, [this] {
        if (pressed_) changedWhilePressed_ = true;
        fire(OnChange);
    });
    // A user's action that leaves the position where it was (a key press at an
    // end of the range): Qt reports the action but no change of the value.
    connect(this, &QSlider::actionTriggered, this, [this] {
        // Qt sends this signal after moving sliderPosition but before value. From 99 to 100 the
        // two differ and valueChanged runs OnChange once; at 100 with nowhere to go they are equal
        // and it runs here.
        if (sliderPosition() != value()) return;  // valueChanged follows
        if (pressed_) changedWhilePressed_ = true;
        fire(OnChange);
    });
    // A click on the handle that does not move it reports nothing else.
    connect(this, &QSlider::sliderPressed, this, [this] {
        pressed_ = true;
        // Goes up once for a press, so all changes of one drag share a number.
        ++gestureSerial_;
        changedWhilePressed_ = false;
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        pressed_ = false;
        if (!changedWhilePressed_) fire(OnChange);
    });
}

void TrackBar::SetPosition(int position) { setValue(position); }

void TrackBar::wheelEvent(QWheelEvent* event) {
    // The first turn of a burst begins a new gesture and the following ones belong to it. A key, a
    // mouse press, leaving the bar or losing the focus ends the burst: turn, turn, key, turn makes
    // two.
    if (!wheelBurst_) {
        wheelBurst_ = true;
        ++gestureSerial_;
    }
    // Raised just for the base call, so it is true while a change caused by the wheel is being
    // reported.
    inWheel_ = true;
    QSlider::wheelEvent(event);
    inWheel_ = false;
}

void TrackBar::leaveEvent(QEvent* event) {
    wheelBurst_ = false;
    QSlider::leaveEvent(event);
}

void TrackBar::mousePressEvent(QMouseEvent* event) {
    wheelBurst_ = false;
    QSlider::mousePressEvent(event);
}

void TrackBar::keyPressEvent(QKeyEvent* event) {
    wheelBurst_ = false;
    QSlider::keyPressEvent(event);
}

void TrackBar::focusOutEvent(QFocusEvent* event) {
    wheelBurst_ = false;
    QSlider::focusOutEvent(event);
}

UpDown::UpDown(const char* name, QWidget* parent) : Control(name, parent) {
    // Neither the control nor its arrows take the focus, so clicking them leaves it where it is
    // and runs no exit or enter events.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto makeArrow = [this, layout](const char* objectName, Qt::ArrowType arrow, UpDownButton which) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setArrowType(arrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, [this, which] { fire(OnClick, which); });
        layout->addWidget(b);
        return b;
    };
    up_ = makeArrow("UpButton", Qt::UpArrow, UpDownButton::Next);
    down_ = makeArrow("DownButton", Qt::DownArrow, UpDownButton::Previous);
}

// ---- static texts and frames ------------------------------------------------------------

GroupBox::GroupBox(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setTitle(caption);
}

StaticText::StaticText(const char* name, QWidget* parent) : Control(name, parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFont(fixedFont());
    setFixedSize(81, 17);
}

void StaticText::SetText(std::string_view cp1251) {
    text_ = std::string(cp1251);
    setText(toQString(cp1251));
}

StatusBar::StatusBar(const char* name, QWidget* parent) : Control(name, parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The context line takes the width the mark leaves: at the starting
    // size about 600 pixels, and the line spans any window.
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0)
            label->setMinimumWidth(80);
        else
            label->setFixedWidth(235);
        // Ignored keeps a long text from widening the window through the label's size hint. In a
        // bar 900 wide the first panel gets 900 - 235 - 2 = 663.
        label->setSizePolicy(i == 0 ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Preferred);
        // Otherwise a text that looks like HTML would be shown as rich text.
        label->setTextFormat(Qt::PlainText);
        labels_[static_cast<std::size_t>(i)] = label;
        layout->addWidget(label, i == 0 ? 1 : 0);
    }
    setFixedHeight(19);
}

// at throws for a panel that does not exist; a negative number becomes a huge index and throws
// too.
std::string StatusBar::PanelText(int panel) const { return texts_.at(static_cast<std::size_t>(panel)); }

void StatusBar::SetPanelText(int panel, std::string_view cp1251) {
    std::string& text = texts_.at(static_cast<std::size_t>(panel));
    if (text == cp1251) return;
    text = std::string(cp1251);
    labels_[static_cast<std::size_t>(panel)]->setText(toQString(cp1251));
    // Comes last, so that a handler finds the new text both in texts_ and on the label.
    fire(OnChange);
}

PageControl::PageControl(const char* name, QWidget* parent) : Control(name, parent) {
    connect(this, &QTabWidget::currentChanged, this, [this] {
        // Qt reports a page set by the program too; the flag, raised around setCurrentWidget,
        // keeps SetActivePage from running OnChange.
        if (!settingPage_) fire(OnChange);
    });
}

void PageControl::SetActivePage(QWidget* page) {
    settingPage_ = true;
    setCurrentWidget(page);
    settingPage_ = false;
}

}  // namespace qv
