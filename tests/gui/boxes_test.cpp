// Message, question and error boxes, the failure guard, the math report box
// and the file dialogs of the window layer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include "gui_helpers.h"
#include "platform/boxes.h"
#include "platform/controls.h"
#include "platform/filedialogs.h"
#include "runtime/failures.h"
#include "runtime/mathreport.h"
#include "runtime/numbers.h"
#include "../core/param_name.h"

namespace qvtest {
namespace {

// answerOne returns a record of the box, so the checks run on that copy after the box has been
// answered.
TEST(Boxes, MessageHasTheApplicationTitleNoIconAndOneOkButton) {
    const SeenModal box = answerOne([] { qv::showMessage(cp("Множество Парето не выделено")); }, pressOk());
    EXPECT_EQ(box.objectName, "MessageBox");
    EXPECT_EQ(box.title, "Quorvane");
    EXPECT_EQ(box.text, QString::fromUtf8("Множество Парето не выделено"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
}

TEST(Boxes, QuestionTellsWhichButtonWasPressed) {
    // Starting from false, the Yes run has to change the value; the No run below then has to turn
    // true back into false. Neither check can pass on a stale answer.
    bool answer = false;
    const SeenModal box = answerOne([&] { answer = qv::askQuestion(cp("Заголовок"), cp("Вопрос ?")); },
                                    pressButton(QMessageBox::Yes));
    EXPECT_TRUE(answer);
    EXPECT_EQ(box.title, QString::fromUtf8("Заголовок"));
    EXPECT_EQ(box.text, QString::fromUtf8("Вопрос ?"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons.size(), 2);
    answerOne([&] { answer = qv::askQuestion("a", "b"); }, pressButton(QMessageBox::No));
    EXPECT_FALSE(answer);
}

// `message` is what the handler throws and `shown` is what the box displays. They are kept apart
// because the box may add a full stop.
struct EscapedFailure {
    const char* message;
    const char* shown;
};

class FailureInAHandler : public ::testing::TestWithParam<EscapedFailure> {};

// A failure that escapes a handler ends that handler only: the error box shows
// it and the next event is handled as usual.
TEST_P(FailureInAHandler, ShowsTheErrorBoxAndTheProgramGoesOn) {
    QWidget window;
    // Both buttons are children of `window`, which deletes them when it goes out of scope.
    auto* failing = new qv::Button("Failing", QStringLiteral("fail"), &window);
    auto* working = new qv::Button("Working", QStringLiteral("work"), &window);
    // Moved down so that the two buttons do not start at the same place.
    working->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // `before` and `after` stand on either side of the throw: 1 and 0 together show that the
    // handler ran once and stopped there.
    int before = 0, after = 0, worked = 0;
    failing->OnClick = [&] {
        ++before;
        throw qv::Failure(cp(GetParam().message));
        ++after;
    };
    working->OnClick = [&] { ++worked; };
    // The throw happens inside this click. It has to be caught before it leaves Qt's event
    // delivery, which does not support exceptions passing through, so mouseClick is expected to
    // return normally.
    const SeenModal box = answerOne([&] { QTest::mouseClick(failing, Qt::LeftButton); }, pressOk());
    EXPECT_EQ(box.objectName, "ErrorBox");
    EXPECT_EQ(box.title, "Quorvane");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    // A second click, after the box is gone, shows that other handlers still run.
    QTest::mouseClick(working, Qt::LeftButton);
    EXPECT_EQ(worked, 1);
}

// A full stop is added only where the text lacks a closing mark: "Ошибка." and "f(x)" stay as they
// are, while "Значение" gets one although its last letter takes two bytes in UTF-8. The index goes
// into paramName along with the message, which holds characters a test name may not have.
INSTANTIATE_TEST_SUITE_P(
    Messages, FailureInAHandler,
    ::testing::Values(EscapedFailure{"'x' is not a valid integer value", "'x' is not a valid integer value."},
                      EscapedFailure{"Floating point division by zero", "Floating point division by zero."},
                      EscapedFailure{"Ошибка.", "Ошибка."},
                      EscapedFailure{"f(x)", "f(x)"},
                      EscapedFailure{"Значение", "Значение."}),
    [](const auto& i) { return qvtest::paramName(i.param.message, i.index); });

TEST(Boxes, ARealConversionFailureInAFieldsHandlerIsReported) {
    QWidget window;
    auto* field = new qv::Edit("Field", &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The handler does not catch anything itself. The second point in "1.5.2" makes strToFloat
    // throw out of it.
    field->OnChange = [field] { qv::strToFloat(field->Text()); };
    // Setting the text from code fires OnChange too, so the failure arises inside this call
    // without any typing.
    const SeenModal box = answerOne([&] { field->SetText("1.5.2"); }, pressOk());
    EXPECT_EQ(box.text, "'1.5.2' is not a valid floating point value.");
    EXPECT_EQ(field->Text(), "1.5.2") << "what the handler changed stays";
}

TEST(Boxes, MathReportIsTitledWithTheProgramsFileName) {
    qv::installMathReportBox();
    const SeenModal box = answerOne([] { qv::reportMathError("log", "SING"); }, pressOk());
    // Unlike the message and error boxes, this one is titled with the name of the running test
    // program and not with "Quorvane".
    EXPECT_EQ(box.title, "gui_tests");
    EXPECT_EQ(box.text, "log: SING error");
    // The handler outlives the test, so it is cleared here; otherwise a math error in a later test
    // would open a box nobody answers.
    qv::setMathReportHandler({});
}

// ---- file dialogs -----------------------------------------------------------------------

class FileDialogs : public ::testing::Test {
protected:
    // Creates three empty files: one without an extension, one with the default extension of the
    // tests and one with another. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"README", "a.dmf", "b.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    qv::FileDialog dialog(qv::FileDialog::Kind kind) {
        return {kind == qv::FileDialog::Kind::Open ? "OpenDialog1" : "SaveDialog1", kind, nullptr};
    }
    // Removed with its contents when the fixture is destroyed. Each test has its own fixture and
    // so starts with a fresh folder.
    QTemporaryDir dir;
};

// The names the dialog lists in its folder, once it has read them.
QStringList listedNames(QFileDialog* d, int expected) {
    // "listView" is the object name inside Qt's own file dialog. Without such a child the list
    // comes back empty and the caller's comparison fails.
    auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view) return names;
    // The folder is read in the background, so the rows are polled for up to three seconds. On a
    // timeout the empty list is returned.
    if (!QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= expected; }, 3000)) return names;
    // The wait above ends as soon as enough rows are there. The pause gives surplus rows time to
    // appear or drop out, so a filter that lets too much through is noticed.
    QTest::qWait(50);
    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
        names << view->model()->index(r, 0, view->rootIndex()).data().toString();
    // Makes the result independent of the view's order. The comparison is case-sensitive, so
    // "README" comes before "a.dmf".
    names.sort();
    return names;
}

TEST_F(FileDialogs, FiltersShowTheirDescriptionsAndAnyFileShowsFilesWithoutExtension) {
    qv::FileDialog open("OpenDialog1", qv::FileDialog::Kind::Open, nullptr);
    // The string alternates description and pattern, separated by bars, so these four parts make
    // two filters.
    open.SetFilter(QString::fromUtf8("Файл списка критериев, (*.dmf)|*.dmf|Любой файл, (*.*)|*.*"));
    open.SetFileName(dir.filePath("a.dmf"));
    QStringList listFiles, anyFile, shownFilters;
    ModalScript script;
    // Execute does not return while the dialog is open, so everything done to the dialog sits in
    // this step and its findings leave through captured variables.
    script.then([&](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        auto* combo = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; combo && i < combo->count(); ++i) shownFilters << combo->itemText(i);
        listFiles = listedNames(d, 1);
        // Index 1 is the second filter, *.*, which must also match README, a name without a dot.
        d->selectNameFilter(d->nameFilters().at(1));
        anyFile = listedNames(d, 3);
        d->reject();
    });
    script.run([&] { EXPECT_FALSE(open.Execute()); });
    // Has to stop the test here, because seen()[0] below needs a recorded dialog.
    ASSERT_TRUE(script.complete());
    EXPECT_EQ(script.seen()[0].objectName, "OpenDialog1");
    EXPECT_EQ(shownFilters, (QStringList{QString::fromUtf8("Файл списка критериев, (*.dmf)"),
                                         QString::fromUtf8("Любой файл, (*.*)")}));
    EXPECT_EQ(listFiles, QStringList{"a.dmf"});
    EXPECT_EQ(anyFile, (QStringList{"README", "a.dmf", "b.txt"}));
    EXPECT_EQ(open.FileName(), dir.filePath("a.dmf")) << "a cancelled dialog keeps the last name";
}

// `typed` and `confirmed` are names within the temporary folder: what is entered, and what
// FileName() must give afterwards.
struct TypedName {
    qv::FileDialog::Kind kind;
    const char* typed;
    const char* confirmed;
};

// FileDialogs already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DefaultExtension : public FileDialogs, public ::testing::WithParamInterface<TypedName> {};

TEST_P(DefaultExtension, IsAppendedToANameWithoutOne) {
    qv::FileDialog d("Dialog", GetParam().kind, nullptr);
    d.SetDefaultExt("dmf");
    d.SetFilter(QStringLiteral("List, (*.dmf)|*.dmf|Any, (*.*)|*.*"));
    int confirmations = 0;
    d.OnConfirm = [&] { ++confirmations; };
    bool confirmed = false;
    ModalScript script;
    // The script has this single step, although the rows also save over b.txt, which exists.
    script.then(typeFileName(dir.filePath(QString::fromLatin1(GetParam().typed))));
    script.run([&] { confirmed = d.Execute(); });
    EXPECT_TRUE(script.complete()) << "no question before replacing a file";
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(d.FileName(), dir.filePath(QString::fromLatin1(GetParam().confirmed)));
}

// The same name can end differently by kind. README exists, so opening keeps it as it is, while
// saving makes it README.dmf. "missing" does not exist and gets the extension even when opening.
INSTANTIATE_TEST_SUITE_P(
    Names, DefaultExtension,
    ::testing::Values(TypedName{qv::FileDialog::Kind::Save, "new", "new.dmf"},
                      TypedName{qv::FileDialog::Kind::Save, "b.txt", "b.txt"},
                      TypedName{qv::FileDialog::Kind::Save, "README", "README.dmf"},
                      TypedName{qv::FileDialog::Kind::Open, "missing", "missing.dmf"},
                      TypedName{qv::FileDialog::Kind::Open, "README", "README"},
                      TypedName{qv::FileDialog::Kind::Open, "a.dmf", "a.dmf"}));

TEST_F(FileDialogs, TheNextDialogProposesTheLastConfirmedName) {
    // One dialog object serves both runs, since the confirmed name has to survive from the first
    // Execute to the second.
    qv::FileDialog save("SaveDialog1", qv::FileDialog::Kind::Save, nullptr);
    save.SetDefaultExt("dmf");
    save.SetFileName("Noname.dmf");
    ModalScript first;
    first.then(typeFileName(dir.filePath("kept")));
    first.run([&] { save.Execute(); });
    ModalScript second;
    second.then(cancelDialog());
    second.run([&] { save.Execute(); });
    // Guards the index accesses below.
    ASSERT_EQ(second.seen().size(), 1u);
    EXPECT_EQ(second.seen()[0].fileName, "kept.dmf");
    // Compared as QDir and not as text, so that the spelling of the path, such as a trailing
    // slash, does not matter.
    EXPECT_EQ(QDir(second.seen()[0].directory), QDir(dir.path()));
    EXPECT_EQ(first.seen()[0].fileName, "Noname.dmf");
}

}  // namespace
}  // namespace qvtest
