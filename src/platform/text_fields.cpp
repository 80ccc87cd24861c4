#include "platform/text_fields.h"

#include <QKeyEvent>
#include <QValidator>

#include <algorithm>
#include <limits>

#include "platform/text_edge.h"

namespace qv {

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
        return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
               (key->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
               (key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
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
    setValidator(new OneLineInput(this, maxLength_, settingText_));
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
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // The combo box hands its keys to its line edit directly.
    leaveUndoKeysToWindow(this);
    leaveUndoKeysToWindow(lineEdit());
    lineEdit()->setMaxLength(kUnlimited);
    lineEdit()->setValidator(new OneLineInput(lineEdit(), noLimit_, settingText_));
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { fire(OnChange); });
}

std::string ComboBox::Text() const { return fromQString(currentText()); }

void ComboBox::SetText(std::string_view cp1251) {
    settingText_ = true;
    setEditText(toQString(cp1251));
    settingText_ = false;
}

}  // namespace qv
