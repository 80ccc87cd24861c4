#include "platform/boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "platform/guard.h"
#include "platform/text_edge.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;

const std::string& applicationTitle() {
    static const std::string title = "Quorvane";
    return title;
}

namespace {

// A box shows at most this many characters of its text. Messages carry node
// texts, which a list file can make megabytes long, and a box lays out its
// whole text before it appears: minutes for a text of 50 MB, and no screen
// would show it. A longer text ends in an ellipsis.
constexpr std::size_t kMostBoxChars = 4096;

QString boxText(const std::string& cp1251) {
    if (cp1251.size() <= kMostBoxChars) return toQString(cp1251);
    return toQString(std::string_view(cp1251).substr(0, kMostBoxChars)) + QChar(0x2026);
}

// Room beside the caption for the title bar's icon and window buttons.
constexpr int kTitleBarButtonsWidth = 120;

// A message box whose text the user can select and copy. Ctrl+C copies the
// selection, or with nothing selected the whole text: QMessageBox's own
// Ctrl+C would add the caption and the button texts between dashed lines.
// (No Q_OBJECT: the box still reports itself as a QMessageBox.)
class Box : public QMessageBox {
public:
    Box(Icon icon, const QString& caption, const QString& text, StandardButtons buttons)
        : QMessageBox(icon, caption, text, buttons) {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A label that has the focus takes Ctrl+C itself, and copies nothing
        // when nothing is selected.
        if (QLabel* label = textLabel()) label->installEventFilter(this);
        fitCaption();
    }

protected:
    bool event(QEvent* e) override {
        // Let Ctrl+C reach the box even where some shortcut claims it.
        if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
            e->accept();
            return true;
        }
        return QMessageBox::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Copy)) {
            copyText();
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Copy)) {
            copyText();
            return true;
        }
        return QMessageBox::eventFilter(watched, e);
    }

private:
    QLabel* textLabel() const { return findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

    void copyText() {
        const QLabel* label = textLabel();
        const QString selected = label ? label->selectedText() : QString();
        QGuiApplication::clipboard()->setText(selected.isEmpty() ? text() : selected);
    }

    // QMessageBox fixes its own width and leaves a mere 50 pixels beside the
    // caption, so a narrow box showed "Qu…ane". Its button row spans the box:
    // a minimum width there widens the box to show the whole caption, up to
    // the width of the screen.
    void fitCaption() {
        auto* buttonRow = findChild<QDialogButtonBox*>();
        if (!buttonRow) return;
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        int wanted = title.horizontalAdvance(windowTitle()) + kTitleBarButtonsWidth;
        if (const QScreen* s = screen()) wanted = std::min(wanted, s->availableGeometry().width());
        if (const QLayout* l = layout()) {
            const QMargins m = l->contentsMargins();
            wanted -= m.left() + m.right();
        }
        buttonRow->setMinimumWidth(std::max(0, wanted));
    }
};

// A box without a parent is centred on the screen, as every box here is.
int runBox(QMessageBox& box) {
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

void showPlainBox(const QString& caption, const QString& text, const char* objectName) {
    Box box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.setObjectName(QString::fromLatin1(objectName));
    runBox(box);
}

}  // namespace

void showMessage(const std::string& text) {
    showPlainBox(toQString(applicationTitle()), boxText(text), "MessageBox");
}

bool askQuestion(const std::string& caption, const std::string& text, bool noByDefault) {
    Box box(QMessageBox::NoIcon, toQString(caption), boxText(text), QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.button(QMessageBox::Yes)->setText(toQString("Да"_cp));
    box.button(QMessageBox::No)->setText(toQString("Нет"_cp));
    box.setDefaultButton(noByDefault ? QMessageBox::No : QMessageBox::Yes);
    return runBox(box) == QMessageBox::Yes;
}

QuestionAnswer askYesNoCancel(const std::string& caption, const std::string& text) {
    // Escape and the close button mean "stay", never "throw the changes away".
    return askThreeWay(caption, text, "Да"_cp, "Нет"_cp, "Отмена"_cp, "QuestionBox");
}

QuestionAnswer askThreeWay(const std::string& caption, const std::string& text, const std::string& yes,
                           const std::string& no, const std::string& cancel, const char* objectName) {
    Box box(QMessageBox::NoIcon, toQString(caption), boxText(text),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setObjectName(QString::fromLatin1(objectName));
    box.button(QMessageBox::Yes)->setText(toQString(yes));
    box.button(QMessageBox::No)->setText(toQString(no));
    box.button(QMessageBox::Cancel)->setText(toQString(cancel));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (runBox(box)) {
    case QMessageBox::Yes:
        return QuestionAnswer::Yes;
    case QMessageBox::No:
        return QuestionAnswer::No;
    default:
        return QuestionAnswer::Cancel;
    }
}

void showErrorBox(const std::string& message) {
    Box box(QMessageBox::Critical, toQString(applicationTitle()), boxText(errorBoxText(message)), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    runBox(box);
}

void reportEscapedFailure(const char* message) {
    // The box itself must not throw out of the guard.
    try {
        showErrorBox(message);
    } catch (...) {
    }
}

void processPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void installMathReportBox() {
    setMathReportHandler([](const std::string& text) {
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        showPlainBox(program, boxText(text), "MathReportBox");
    });
}

}  // namespace qv
