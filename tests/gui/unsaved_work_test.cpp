// Work is never lost by a question: opening a list over unsaved changes and
// closing the window can be cancelled (Escape and the box's close button
// cancel too), saving over another existing file asks first, and looking at
// a value changes nothing.
#include <QTimer>

#include "editors_fixture.h"

namespace qvtest {
namespace {

// Both texts are UTF-8 and are compared whole with what `textUtf8()` gives for the box shown, so a
// change of wording or spacing in the program fails these tests. Closing the window asks about the
// criteria first and the alternatives second.
const char* const kCriteriaQuestion = "В списке критериев имеются несохранённые данные. Сохранить список критериев ?";
const char* const kAlternativesQuestion =
    "В списке альтернатив имеются несохранённые данные. Сохранить список альтернатив ?";

// The ways a user can leave a question box.
enum class Reply { Yes, No, Cancel, Escape, CloseButton };

// Builds the action only; it runs later, when the script hands it the box that is showing. Three
// replies press a button, while Escape and CloseButton act on the box itself, so they also check
// what the box answers when no button was pressed.
Answer reply(Reply r) {
    switch (r) {
    case Reply::Yes: return pressButton(QMessageBox::Yes);
    case Reply::No: return pressButton(QMessageBox::No);
    case Reply::Cancel: return pressButton(QMessageBox::Cancel);
    case Reply::Escape:
        return [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); };
    case Reply::CloseButton:
        return [](QWidget* box) { box->close(); };
    }
    // Reached only for a value outside the enumerators, since each case above returns.
    return cancelDialog();
}

// The result becomes part of a GoogleTest test name, so it has to stay free of spaces and
// punctuation and differ for each reply.
const char* replyName(Reply r) {
    switch (r) {
    case Reply::Yes: return "Yes";
    case Reply::No: return "No";
    case Reply::Cancel: return "Cancel";
    case Reply::Escape: return "Escape";
    case Reply::CloseButton: return "CloseButton";
    }
    return "";
}

class UnsavedWork : public EditorsTest {
protected:
    // The bytes of a list file holding an outline (UTF-8, "\n" after each line).
    static std::string fileBytes(const std::string& outlineUtf8) {
        // Copying byte by byte is fine for Cyrillic text, because no byte of a multi-byte UTF-8
        // character equals '\n'. The outline "Другой\n" becomes "Другой\r\n", and only then does
        // `cp` convert the whole text.
        std::string out;
        for (char ch : outlineUtf8) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        return cp(out.c_str());
    }

    // A criteria list and an alternatives list with unsaved changes.
    void changeBoth() {
        // The add helpers leave the status bars unmarked, as the last test here relies on, so both
        // marks are set by hand. The completion marks come last; `completionMarks()` then reads 4
        // until a list is opened, which brings it to 0.
        qv::Node* price = addCriterion("Цена", "50", "x");
        addAlternative("Дом");
        form->MarkUnsaved(form->StatusBar1);
        form->MarkUnsaved(form->StatusBar2);
        clickNode("TreeView1", price);
        setCompletionMarks();
    }
};

// One list and one way of answering: `alternatives` false takes menu item N2, .dmf files and
// StatusBar1, true takes N3, .dma files and StatusBar2.
struct OpenCase {
    bool alternatives;
    Reply reply;
};

class OpeningOverUnsavedChanges : public UnsavedWork, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpeningOverUnsavedChanges, AsksFirstAndOnlyAYesSavedOrANoOpens) {
    const auto& c = GetParam();
    changeBoth();
    // Both outlines are kept as text before the menu is used, because the one under test may be
    // replaced and the other must be shown to be unchanged.
    const std::string criteriaBefore = outline(criteria()), alternativesBefore = outline(alternatives());
    writeBytes(path("other.dma"), cp("Другой\r\n"));
    writeBytes(path("other.dmf"), cp("Другой\r\n"));
    const QString opened = path(c.alternatives ? "other.dma" : "other.dmf");
    const QString saved = path(c.alternatives ? "kept.dma" : "kept.dmf");

    // Yes and No both go on to the open dialog; the other three replies must end at the question.
    const bool opens = c.reply == Reply::Yes || c.reply == Reply::No;
    // The steps are queued in the order the windows must appear: the question, then for Yes the
    // save dialog, then the open dialog. That makes three windows for Yes, two for No and one for
    // each of the rest.
    chooseFileMenu(c.alternatives ? form->N3 : form->N2, [&](ModalScript& s) {
        s.then(reply(c.reply));
        if (c.reply == Reply::Yes) s.then(typeFileName(saved));
        if (opens) s.then(typeFileName(opened));
    });

    const std::string& before = c.alternatives ? alternativesBefore : criteriaBefore;
    const qv::Tree& list = c.alternatives ? alternatives() : criteria();
    const char* bar = c.alternatives ? "StatusBar2" : "StatusBar1";
    if (opens) {
        EXPECT_EQ(outline(list), "Другой\n");
        EXPECT_FALSE(unsaved(bar));
        EXPECT_EQ(completionMarks(), 0);
    } else {
        EXPECT_EQ(outline(list), before) << "nothing opened";
        EXPECT_TRUE(unsaved(bar));
        EXPECT_EQ(completionMarks(), 4);
    }
    // `before` is the outline taken ahead of the opening, so a save made after the new list was
    // read would leave "Другой" in the file and fail here.
    if (c.reply == Reply::Yes) EXPECT_EQ(readBytes(saved), fileBytes(before)) << "saved before the other was read";
    // The other list is never touched.
    EXPECT_EQ(outline(c.alternatives ? criteria() : alternatives()), c.alternatives ? criteriaBefore : alternativesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, OpeningOverUnsavedChanges,
    ::testing::Values(OpenCase{false, Reply::Yes}, OpenCase{false, Reply::No}, OpenCase{false, Reply::Cancel},
                      OpenCase{false, Reply::Escape}, OpenCase{false, Reply::CloseButton}, OpenCase{true, Reply::Yes},
                      OpenCase{true, Reply::No}, OpenCase{true, Reply::Cancel}, OpenCase{true, Reply::Escape},
                      OpenCase{true, Reply::CloseButton}),
    [](const auto& info) {
        // Joins list and reply, giving for example "CriteriaYes" or "AlternativesEscape", so that
        // the ten names stay distinct.
        return std::string(info.param.alternatives ? "Alternatives" : "Criteria") + replyName(info.param.reply);
    });

TEST_F(UnsavedWork, TheQuestionBeforeOpeningIsTheClosingQuestionWithCancel) {
    changeBoth();
    ModalScript script;
    script.then(pressButton(QMessageBox::Cancel));
    script.run([&] { form->N3->trigger(); });
    // Stops the test here if the script did not finish; the next check does the same for the
    // count, so that `seen()[0]` is sure to exist.
    ASSERT_TRUE(script.complete());
    ASSERT_EQ(script.seen().size(), 1u) << "no open dialog after Cancel";
    const SeenModal& q = script.seen()[0];
    EXPECT_EQ(q.objectName, "QuestionBox");
    EXPECT_EQ(q.title, QString::fromUtf8("Редактор проектов принятия решений"));
    EXPECT_EQ(q.textUtf8(), kAlternativesQuestion);
    // The order of buttons in a message box depends on the platform style, so the captions are
    // sorted before they are compared.
    QStringList buttons = q.buttons;
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Да", "Нет", "Отмена"}));
}

TEST_F(UnsavedWork, AYesWhoseSaveIsCancelledOpensNothing) {
    changeBoth();
    const std::string before = outline(criteria());
    ModalScript script;
    // The first step agrees to save and the second cancels the save dialog. An open dialog would
    // be a third window, hence the count of 2 below.
    script.then(pressButton(QMessageBox::Yes)).then(cancelDialog());
    script.run([&] { form->N2->trigger(); });
    EXPECT_TRUE(script.complete());
    EXPECT_EQ(script.seen().size(), 2u) << "no open dialog";
    EXPECT_EQ(outline(criteria()), before);
    EXPECT_TRUE(unsaved("StatusBar1"));
}

TEST_F(UnsavedWork, AYesSavesTheOldListBeforeTheNewOneIsRead) {
    changeBoth();
    writeBytes(path("next.dmf"), cp("Следующий\r\n"));
    ModalScript script;
    // The old list's name is typed without an extension, yet it is read back as old.dmf, so this
    // also checks that saving adds the extension.
    script.then(pressButton(QMessageBox::Yes)).then(typeFileName(path("old"))).then(typeFileName(path("next.dmf")));
    script.run([&] { form->N2->trigger(); });
    EXPECT_TRUE(script.complete());
    // The expected line is built with the model's own functions, importance first and function
    // around that result, which is how the criterion made by `changeBoth` must be stored.
    EXPECT_EQ(readBytes(path("old.dmf")), qv::withFunction(qv::withImportance(cp("Цена"), "50"), "x") + "\r\n");
    EXPECT_EQ(outline(criteria()), "Следующий\n");
}

class ClosingReplies : public UnsavedWork, public ::testing::WithParamInterface<Reply> {};

// Cancel, Escape and the box's close button keep the program open, at the
// first question and at the second alike.
TEST_P(ClosingReplies, CancelKeepsTheProgramOpen) {
    changeBoth();
    const std::string criteriaBefore = outline(criteria()), alternativesBefore = outline(alternatives());
    // The first pass gives the reply at the criteria question, the second answers No there and
    // gives the reply at the alternatives question. The lists are not rebuilt in between, so the
    // second pass needs the first to have left both marks set. It also shows that a No followed by
    // a cancel discards nothing.
    for (int at = 0; at < 2; ++at) {
        ModalScript script;
        if (at == 1) script.then(pressButton(QMessageBox::No));
        script.then(reply(GetParam()));
        // Starts as true so that the check below passes only if `close()` really ran and returned
        // false.
        bool closed = true;
        script.run([&] { closed = form->close(); });
        EXPECT_TRUE(script.complete());
        EXPECT_FALSE(closed);
        EXPECT_TRUE(form->isVisible());
        // One window in the first pass, two in the second; it must hold before `back()` is used.
        ASSERT_EQ(script.seen().size(), static_cast<std::size_t>(at + 1));
        EXPECT_EQ(script.seen().back().textUtf8(), at == 0 ? kCriteriaQuestion : kAlternativesQuestion);
        EXPECT_EQ(outline(criteria()), criteriaBefore);
        EXPECT_EQ(outline(alternatives()), alternativesBefore);
        EXPECT_TRUE(unsaved("StatusBar1"));
        EXPECT_TRUE(unsaved("StatusBar2"));
    }
}

INSTANTIATE_TEST_SUITE_P(Stay, ClosingReplies, ::testing::Values(Reply::Cancel, Reply::Escape, Reply::CloseButton),
                         [](const auto& info) { return std::string(replyName(info.param)); });

// ---- replacing a file ---------------------------------------------------------------------

struct SaveTarget {
    // `name` only labels the test, and `ext` has no dot because the paths add it.
    const char* name;
    const char* ext;
    int which;  // 0 criteria, 1 alternatives, 2 report
};

class SavingOverAnotherFile : public UnsavedWork, public ::testing::WithParamInterface<SaveTarget> {
protected:
    // The lists are saved through their menu items, but the report through its button handler,
    // with its page made active beforehand.
    void save(ModalScript& script) {
        if (GetParam().which == 2) {
            form->PageControl1->SetActivePage(form->TabSheet3);
            script.run([&] { form->Button9Click(); });
        } else {
            script.run([&] { (GetParam().which == 0 ? form->N5 : form->N6)->trigger(); });
        }
    }
};

TEST_P(SavingOverAnotherFile, AsksAndNoReturnsToTheDialog) {
    changeBoth();
    const QString ext = QString::fromLatin1(GetParam().ext);
    const QString other = path("other." + ext), fresh = path("fresh." + ext);
    // These bytes serve as a marker: finding them again means the file was kept, finding others
    // means it was replaced.
    writeBytes(other, "old\r\n");

    ModalScript script;
    // `fresh` is captured by value because the timer's handler runs after this step has returned.
    // The same file dialog comes back after No, so it is found by polling rather than by another
    // script step.
    script.then(typeFileName(other)).then([fresh](QWidget* box) {
        // The dialog stays open: once it is back, the user types another name.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll, fresh] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // While the question box is still the active modal window the cast gives null, and the
            // next tick tries again.
            if (!dialog) return;
            poll->deleteLater();
            // Stopped before the name is typed, so that no further tick can type it a second time
            // if events are processed meanwhile.
            poll->stop();
            typeFileName(fresh)(dialog);
        });
        pressButton(QMessageBox::No)(box);
        // Polling begins only after No has been pressed, every 20 ms.
        poll->start(20);
    });
    save(script);
    EXPECT_TRUE(script.complete());
    // The file dialog and the question; the dialog that returns is not counted as a third window.
    ASSERT_EQ(script.seen().size(), 2u);
    EXPECT_EQ(script.seen()[1].objectName, "QuestionBox");
    EXPECT_EQ(script.seen()[1].title, "Quorvane");
    EXPECT_EQ(script.seen()[1].textUtf8(), "Файл «other." + ext.toStdString() + "» уже существует. Заменить его?");
    EXPECT_EQ(readBytes(other), "old\r\n") << "kept";
    EXPECT_FALSE(readBytes(fresh).empty());
    // The text "<unreadable>" is not empty either, so the check above would not rule it out.
    EXPECT_NE(readBytes(fresh), "<unreadable>");

    // Да replaces it.
    ModalScript again;
    again.then(typeFileName(other)).then(pressButton(QMessageBox::Yes));
    save(again);
    EXPECT_TRUE(again.complete());
    EXPECT_NE(readBytes(other), "old\r\n");
    if (GetParam().which != 2) EXPECT_EQ(readBytes(other), readBytes(fresh));  // a report carries its time

    // Its own file, once saved there, is replaced without a question.
    ModalScript own;
    // Depends on the previous step having saved to this very file. The single window counted below
    // is the file dialog, so no question followed.
    own.then(typeFileName(other));
    save(own);
    EXPECT_TRUE(own.complete());
    EXPECT_EQ(own.seen().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Targets, SavingOverAnotherFile,
                         ::testing::Values(SaveTarget{"Criteria", "dmf", 0}, SaveTarget{"Alternatives", "dma", 1},
                                           SaveTarget{"Report", "txt", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- looking changes nothing --------------------------------------------------------------------

TEST_F(UnsavedWork, EnteringTheImportanceGroupAndTheValueFieldChangesNothing) {
    qv::Node* price = addCriterion("Цена", "50");
    addValue(addCriterion("Район", "30"), "Центр", "100");
    qv::Node* home = addAlternative("Дом");
    form->history.clear();  // the lists as opened
    clickNode("TreeView1", price);
    setCompletionMarks();
    tabTo("Edit3");
    EXPECT_EQ(fieldText("Edit3"), "50");
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_EQ(completionMarks(), 4);

    showPage("TabSheet2");
    clickNode("TreeView2", home->child(1));
    // Set anew so that the second half starts from all 4 marks, whatever the first half and the
    // change of page did.
    setCompletionMarks();
    tabTo("Edit5");
    // Moves the focus out again, so that leaving the value field is covered as well as entering
    // it.
    tabTo("TreeView2");
    EXPECT_FALSE(unsaved("StatusBar2"));
    EXPECT_EQ(completionMarks(), 4);
    // Covers both halves, since the history was emptied before the first click.
    EXPECT_FALSE(form->history.canUndo());
}

}  // namespace
}  // namespace qvtest
