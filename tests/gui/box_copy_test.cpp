// The text of every message, question and error box can be selected and
// copied; a box is wide enough to show its whole caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "gui_helpers.h"
#include "platform/boxes.h"
#include "runtime/mathreport.h"

namespace qvtest {
namespace {

// `name` becomes the last part of the test's name, so it may hold only letters, digits and
// underscores. `open` is a plain function pointer, which is why each opener is a free function
// without captures.
struct BoxCase {
    const char* name;
    void (*open)();
    // This can differ from the text handed in: openError passes "Floating point division by zero"
    // and its row expects the same words with a full stop added.
    const char* text;  // as the box shows it
};

void openMessage() { qv::showMessage(cp("Множество Парето не выделено")); }
void openQuestion() { qv::askQuestion(cp("Редактор проектов принятия решений"), cp("Удалить критерий «Цена»?")); }
void openYesNoCancel() { qv::askYesNoCancel(cp("Quorvane"), cp("Сохранить изменения в списке критериев?")); }
void openError() { qv::showErrorBox("Floating point division by zero"); }
// Clears the handler again once the report has been answered, so that a math error in a later test
// does not open this box.
void openMathReport() {
    qv::installMathReportBox();
    qv::reportMathError("log", "SING");
    qv::setMathReportHandler({});
}

// Finds the label by the object name Qt gives it inside a QMessageBox. The result is null if there
// is no such child, so callers assert it before use.
QLabel* textLabel(QMessageBox* box) { return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

// Closes a box with its first button, whatever kind it is.
void closeBox(QMessageBox* box) {
    // The check is needed because first() on an empty list is invalid.
    if (!box->buttons().isEmpty()) box->buttons().first()->click();
}

// The key goes straight to `target`, whichever widget has the focus. If the target ignores it, Qt
// offers it to the parent widgets, so a press on a button can still reach the box.
void pressCopy(QWidget* target) { QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier); }

// Copies from the box while it is shown, then closes it. Returns what the
// clipboard held after `copy`.
QString copiedFrom(void (*open)(), const std::function<void(QMessageBox*)>& copy) {
    // A known starting text exposes a Ctrl+C that did nothing: the caller then compares against
    // "before" and not against a leftover of an earlier test.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QString copied;
    bool complete = false;
    answerOne(open,
              [&](QWidget* modal) {
                  auto* box = qobject_cast<QMessageBox*>(modal);
                  // Some other modal window is cancelled and `copied` stays empty, so the caller's
                  // comparison with the expected text fails.
                  if (!box) return cancelDialog()(modal);
                  // A failed ASSERT inside `copy` leaves only that lambda, so the clipboard is
                  // still read and the box still closed.
                  copy(box);
                  copied = QApplication::clipboard()->text();
                  closeBox(box);
              },
              &complete);
    EXPECT_TRUE(complete);
    return copied;
}

class BoxText : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxText, CtrlCWithNothingSelectedCopiesTheWholeTextOnly) {
    const QString copied = copiedFrom(GetParam().open, [](QMessageBox* box) {
        // Normally the child with the focus gets the key, as it would from a real keyboard; the
        // box itself is the fallback when no child has it.
        QWidget* focused = box->focusWidget();
        pressCopy(focused ? focused : box);
    });
    EXPECT_EQ(copied, QString::fromUtf8(GetParam().text)) << "no caption, no buttons, no dashes";
}

TEST_P(BoxText, CtrlCCopiesTheSelectedPart) {
    const QString copied = copiedFrom(GetParam().open, [](QMessageBox* box) {
        QLabel* label = textLabel(box);
        ASSERT_TRUE(label);
        // Four characters from index 1: in "log: SING error" that is "og: ". The expected mid(1,
        // 4) counts in the same UTF-16 units, so Cyrillic texts work alike.
        label->setSelection(1, 4);
        QWidget* focused = box->focusWidget();
        pressCopy(focused ? focused : box);
    });
    EXPECT_EQ(copied, QString::fromUtf8(GetParam().text).mid(1, 4));
}

TEST_P(BoxText, TheMouseSelectsTextThatCtrlCCopies) {
    QString selected;
    const QString copied = copiedFrom(GetParam().open, [&](QMessageBox* box) {
        QLabel* label = textLabel(box);
        ASSERT_TRUE(label);
        // The drag runs at half height from near the left edge to the middle. Which characters it
        // covers depends on the font, so the checks ask only for a non-empty piece of the text
        // that equals the copy.
        const QPoint from(2, label->height() / 2);
        const QPoint to(label->width() / 2, label->height() / 2);
        QTest::mousePress(label, Qt::LeftButton, {}, from);
        QTest::mouseMove(label, to);
        QTest::mouseRelease(label, Qt::LeftButton, {}, to);
        selected = label->selectedText();
        // The click gave the text the focus; it answers Ctrl+C itself.
        pressCopy(label);
    });
    EXPECT_FALSE(selected.isEmpty()) << "the mouse selects nothing";
    EXPECT_TRUE(QString::fromUtf8(GetParam().text).contains(selected)) << selected.toStdString();
    EXPECT_EQ(copied, selected);
}

TEST_P(BoxText, CtrlCInTheFocusedTextWithNothingSelectedCopiesTheWholeText) {
    const QString copied = copiedFrom(GetParam().open, [](QMessageBox* box) {
        QLabel* label = textLabel(box);
        ASSERT_TRUE(label);
        // Here the label receives the key first and not a button, and an empty selection must
        // still give the whole text.
        label->setFocus(Qt::MouseFocusReason);
        pressCopy(label);
    });
    EXPECT_EQ(copied, QString::fromUtf8(GetParam().text));
}

// Each row runs through all four tests above, which makes twenty tests.
INSTANTIATE_TEST_SUITE_P(
    EveryBox, BoxText,
    ::testing::Values(BoxCase{"Message", openMessage, "Множество Парето не выделено"},
                      BoxCase{"Question", openQuestion, "Удалить критерий «Цена»?"},
                      BoxCase{"YesNoCancelQuestion", openYesNoCancel, "Сохранить изменения в списке критериев?"},
                      BoxCase{"ErrorBox", openError, "Floating point division by zero."},
                      BoxCase{"MathReport", openMathReport, "log: SING error"}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// Has no expected text, because the caption is read from the open box itself.
struct CaptionCase {
    const char* name;
    void (*open)();
};

// One-character texts cannot widen a box, so in these three cases any extra width has to come from
// the caption.
void openNarrowMessage() { qv::showMessage("1"); }
void openNarrowQuestion() { qv::askQuestion(cp("Редактор проектов принятия решений"), "?"); }
void openNarrowError() { qv::showErrorBox("x"); }

class NarrowBox : public ::testing::TestWithParam<CaptionCase> {};

// The title bar holds the caption beside its icon and window buttons.
TEST_P(NarrowBox, IsWideEnoughForItsWholeCaption) {
    QString caption;
    int width = 0;
    answerOne(GetParam().open, [&](QWidget* modal) {
        // Caption and width are taken while the box is still open; the comparison after answerOne
        // works on these copies.
        caption = modal->windowTitle();
        width = modal->width();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) closeBox(box);
    });
    // Qt returns the font registered for this widget class, or the application's default font if
    // there is none.
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    // The 100 pixels are the allowance for the icon and window buttons: a caption 220 pixels wide
    // needs a box of at least 320.
    EXPECT_GE(width, title.horizontalAdvance(caption) + 100) << caption.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Captions, NarrowBox,
                         ::testing::Values(CaptionCase{"Message", openNarrowMessage},
                                           CaptionCase{"QuestionWithALongCaption", openNarrowQuestion},
                                           CaptionCase{"ErrorBox", openNarrowError}),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvtest
