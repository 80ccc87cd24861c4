#include "platform/controls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QTextBlock>
#include <QValidator>
#include <QVBoxLayout>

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
            connect(window, &QObject::destroyed, this, [this, window] { active_.remove(window); });
        }
        if (slot.value() == now) return;  // back from another window
        const QPointer<QWidget> previous = slot.value();
        slot.value() = now;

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

FocusEvents::~FocusEvents() { FocusDispatcher::instance().remove(widget_); }

// ---- buttons ----------------------------------------------------------------------

Button::Button(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setText(caption);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { fire(OnClick); });
}

CheckBox::CheckBox(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setText(caption);
    connect(this, &QCheckBox::toggled, this, [this] { fire(OnClick); });
}

RadioButton::RadioButton(const char* name, const QString& caption, QWidget* parent) : Control(name, parent) {
    setText(caption);
    connect(this, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) fire(OnClick);
    });
}

// ---- text fields ------------------------------------------------------------------

// Limits what the user types or pastes to the field's maximum length, the way
// a native edit control does: a paste is cut to what fits, a keystroke that
// does not fit is refused. A text set by the program passes unchanged (Qt's
// own maximum length would cut it).
class Edit::LengthLimit : public QValidator {
public:
    explicit LengthLimit(Edit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        const int limit = edit_->maxLength_;
        const QString& old = edit_->lastText_;
        if (edit_->settingText_ || limit <= 0 || input.size() <= limit || input.size() <= old.size())
            return Acceptable;
        // What the user inserted ends at the cursor; the text before and after it is
        // what remained of the old text.
        qsizetype prefix = 0;
        const qsizetype maxPrefix = std::min<qsizetype>({old.size(), input.size(), pos});
        while (prefix < maxPrefix && old.at(prefix) == input.at(prefix)) ++prefix;
        qsizetype suffix = 0;
        const qsizetype maxSuffix = std::min<qsizetype>(old.size() - prefix, input.size() - pos);
        while (suffix < maxSuffix && old.at(old.size() - 1 - suffix) == input.at(input.size() - 1 - suffix)) ++suffix;
        const qsizetype room = limit - (prefix + suffix);
        if (room <= 0) return Invalid;
        input = input.left(prefix + room) + input.right(suffix);
        pos = static_cast<int>(prefix + room);
        return Acceptable;
    }

private:
    Edit* edit_;
};

Edit::Edit(const char* name, QWidget* parent) : Control(name, parent) {
    setValidator(new LengthLimit(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        lastText_ = text;
        fire(OnChange);
    });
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
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { fire(OnChange); });
}

std::string ComboBox::Text() const { return fromQString(currentText()); }

void ComboBox::SetText(std::string_view cp1251) { setEditText(toQString(cp1251)); }

Memo::Memo(const char* name, QWidget* parent) : Control(name, parent) {
    setFont(fixedFont());
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_) linesValid_ = false;
    });
}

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
}  // namespace

void Memo::SetLines(const std::vector<std::string>& lines) {
    settingText_ = true;
    setPlainText(joinLines(lines));
    settingText_ = false;
    lines_ = lines;
    linesValid_ = true;
}

void Memo::Add(std::string_view line) {
    if (!linesValid_) lines_ = Lines();
    lines_.emplace_back(line);
    linesValid_ = true;
    settingText_ = true;
    if (lines_.size() == 1)
        setPlainText(toQString(line));
    else if (document()->isEmpty())  // the memo held one empty line
        setPlainText(joinLines(lines_));
    else
        appendPlainText(toQString(line));
    settingText_ = false;
}

void Memo::Clear() { SetLines({}); }

int Memo::LineCount() const {
    if (linesValid_) return static_cast<int>(lines_.size());
    return document()->isEmpty() ? 0 : document()->blockCount();
}

std::string Memo::Line(int i) const {
    if (linesValid_) return i >= 0 && i < LineCount() ? lines_[static_cast<std::size_t>(i)] : std::string();
    if (i < 0 || i >= LineCount()) return {};
    return fromQString(document()->findBlockByNumber(i).text());
}

std::vector<std::string> Memo::Lines() const {
    if (linesValid_) return lines_;
    std::vector<std::string> lines;
    if (document()->isEmpty()) return lines;
    lines.reserve(static_cast<std::size_t>(document()->blockCount()));
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) lines.push_back(fromQString(b.text()));
    return lines;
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
        if (sliderPosition() != value()) return;  // valueChanged follows
        if (pressed_) changedWhilePressed_ = true;
        fire(OnChange);
    });
    // A click on the handle that does not move it reports nothing else.
    connect(this, &QSlider::sliderPressed, this, [this] {
        pressed_ = true;
        changedWhilePressed_ = false;
    });
    connect(this, &QSlider::sliderReleased, this, [this] {
        pressed_ = false;
        if (!changedWhilePressed_) fire(OnChange);
    });
}

void TrackBar::SetPosition(int position) { setValue(position); }

UpDown::UpDown(const char* name, QWidget* parent) : Control(name, parent) {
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
    const int widths[2] = {600, 235};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFixedWidth(widths[i]);
        label->setTextFormat(Qt::PlainText);
        labels_[static_cast<std::size_t>(i)] = label;
        layout->addWidget(label);
    }
    layout->addStretch(1);
    setFixedHeight(19);
}

std::string StatusBar::PanelText(int panel) const { return texts_.at(static_cast<std::size_t>(panel)); }

void StatusBar::SetPanelText(int panel, std::string_view cp1251) {
    texts_.at(static_cast<std::size_t>(panel)) = std::string(cp1251);
    labels_[static_cast<std::size_t>(panel)]->setText(toQString(cp1251));
}

PageControl::PageControl(const char* name, QWidget* parent) : Control(name, parent) {
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!settingPage_) fire(OnChange);
    });
}

void PageControl::SetActivePage(QWidget* page) {
    settingPage_ = true;
    setCurrentWidget(page);
    settingPage_ = false;
}

}  // namespace qv
