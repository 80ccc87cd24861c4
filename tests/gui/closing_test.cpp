// The questions asked when the main window closes, and a list the user asked
// to keep never being lost.
#include "gui_fixture.h"

namespace qvtest {
namespace {

using Closing = MainWindowTest;

// UTF-8 literals: a check decodes them with QString::fromUtf8 before comparing them with what a
// dialog showed.
const char* const kCaption = "Редактор проектов принятия решений";
const char* const kCriteriaQuestion = "В списке критериев имеются несохранённые данные. Сохранить список критериев ?";
const char* const kAlternativesQuestion =
    "В списке альтернатив имеются несохранённые данные. Сохранить список альтернатив ?";

// Changes a list the way an editor does: a node and the unsaved-data mark.
void changeCriteria(qv::TForm1* form) {
    form->project.criteria.addRoot(cp("Цена"));
    // StatusBar1 carries the mark for the criteria and StatusBar2 the one for the alternatives;
    // its text stands in panel 1, which the tests below read.
    form->MarkUnsaved(form->StatusBar1);
}
void changeAlternatives(qv::TForm1* form) {
    form->project.alternatives.addRoot(cp("Дом"));
    form->MarkUnsaved(form->StatusBar2);
}

// close() has to run inside script.run, because the questions it opens are modal and the script
// answers them while the call is still in progress. True means the window closed, false that it
// stayed open.
bool closeForm(qv::TForm1* form, ModalScript& script) {
    bool closed = false;
    script.run([&] { closed = form->close(); });
    return closed;
}

TEST_F(Closing, RightAfterStartUpAsksNothing) {
    ModalScript script;
    EXPECT_TRUE(closeForm(form, script));
    EXPECT_TRUE(script.seen().empty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(Closing, AChangedCriteriaListAsksOnlyTheCriteriaQuestion) {
    changeCriteria(form);
    ModalScript script;
    script.then(pressButton(QMessageBox::No));
    EXPECT_TRUE(closeForm(form, script));
    EXPECT_TRUE(script.complete());
    // ASSERT rather than EXPECT: seen()[0] must not be read if no question came up. A count of 1
    // also shows that the unchanged alternatives list was not asked about.
    ASSERT_EQ(script.seen().size(), 1u);
    const SeenModal& question = script.seen()[0];
    EXPECT_EQ(question.objectName, "QuestionBox");
    EXPECT_EQ(question.title, QString::fromUtf8(kCaption));
    EXPECT_EQ(question.text, QString::fromUtf8(kCriteriaQuestion));
    EXPECT_EQ(question.icon, QMessageBox::NoIcon);
    QStringList buttons = question.buttons;
    // Sorted so that the check does not depend on the order in which the dialog lists its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Да", "Нет", "Отмена"}));
}

TEST_F(Closing, YesSavesTheCriteriaUnderTheProposedNameAndGoesOnToTheAlternatives) {
    changeCriteria(form);
    changeAlternatives(form);
    ModalScript script;
    // The answers are used in the order the windows open: question, save dialog, question, save
    // dialog. They match seen()[0] to seen()[3] below.
    script.then(pressButton(QMessageBox::Yes))
        .then(typeFileName(path("criteria.dmf")))
        .then(pressButton(QMessageBox::Yes))
        .then(typeFileName(path("alternatives")));
    EXPECT_TRUE(closeForm(form, script));
    EXPECT_TRUE(script.complete());
    ASSERT_EQ(script.seen().size(), 4u);
    EXPECT_EQ(script.seen()[1].objectName, "SaveDialog1");
    EXPECT_EQ(script.seen()[1].fileName, "Noname.dmf");
    EXPECT_EQ(script.seen()[2].text, QString::fromUtf8(kAlternativesQuestion));
    EXPECT_EQ(script.seen()[3].objectName, "SaveDialog2");
    EXPECT_EQ(script.seen()[3].fileName, "Noname.dma");
    EXPECT_EQ(readBytes(path("criteria.dmf")), cp("Цена\r\n"));
    // The name was typed without an extension, yet the file is found as alternatives.dma, so
    // saving must add the extension.
    EXPECT_EQ(readBytes(path("alternatives.dma")), cp("Дом\r\n"));
    // Both context lines went to the first page's status line.
    EXPECT_EQ(utf8(form->StatusBar1->PanelText(0)), "Сохранение списка альтернатив (*.mda)");
    EXPECT_EQ(form->StatusBar2->PanelText(0), "");
    // An empty panel 1 on both bars shows that each save took its unsaved-data mark away.
    EXPECT_EQ(form->StatusBar1->PanelText(1), "");
    EXPECT_EQ(form->StatusBar2->PanelText(1), "");
}

TEST_F(Closing, YesAfterOpeningAFileProposesThatFile) {
    writeBytes(path("opened.dmf"), cp("Вес\r\n"));
    bool ok = false;
    answerOne([&] { form->N2->trigger(); }, typeFileName(path("opened.dmf")), &ok);
    ASSERT_TRUE(ok);
    changeCriteria(form);
    ModalScript script;
    script.then(pressButton(QMessageBox::Yes)).then(cancelDialog());
    // The result is left unchecked: only the proposed file matters here, and ClosingStops covers a
    // cancelled save.
    closeForm(form, script);
    ASSERT_EQ(script.seen().size(), 2u);
    EXPECT_EQ(script.seen()[1].fileName, "opened.dmf");
    // Compared as QDir, so that another spelling of the same folder, such as a trailing slash,
    // still matches.
    EXPECT_EQ(QDir(script.seen()[1].directory), QDir(dir.path()));
}

// A list the user asked to save and that was not saved keeps the window open,
// and the next question is not asked.
class ClosingStops : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClosingStops, WhenTheCriteriaAreNotSavedAfterYes) {
    // True types a path in the folder "missing", which the test never creates, so the write fails
    // and an error message needs its OK. False cancels the save dialog.
    const bool saveFails = GetParam();
    changeCriteria(form);
    changeAlternatives(form);
    ModalScript script;
    script.then(pressButton(QMessageBox::Yes));
    if (saveFails)
        script.then(typeFileName(path("missing/criteria.dmf"))).then(pressOk());
    else
        script.then(cancelDialog());
    EXPECT_FALSE(closeForm(form, script));
    EXPECT_TRUE(script.complete());
    if (saveFails) {
        // Question, save dialog and error message make three windows; a cancelled save makes two.
        // One more would mean the alternatives question was asked after all.
        ASSERT_EQ(script.seen().size(), 3u);
        EXPECT_EQ(script.seen()[2].text, QString::fromUtf8("Ошибка.\nСписок критериев не может быть сохранён."));
    } else {
        EXPECT_EQ(script.seen().size(), 2u);
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(utf8(form->StatusBar1->PanelText(0)), "Сохранение списка критериев (*.mdf)");
    EXPECT_EQ(utf8(form->StatusBar1->PanelText(1)), "Имеются несохранённые данные");
    EXPECT_EQ(form->project.criteria.rootCount(), 1u);
}

TEST_P(ClosingStops, WhenTheAlternativesAreNotSavedAfterYes) {
    const bool saveFails = GetParam();
    // Only this list is changed, so the first window is already the alternatives question and the
    // mark to check is on StatusBar2.
    changeAlternatives(form);
    ModalScript script;
    script.then(pressButton(QMessageBox::Yes));
    if (saveFails)
        script.then(typeFileName(path("missing/alternatives.dma"))).then(pressOk());
    else
        script.then(cancelDialog());
    EXPECT_FALSE(closeForm(form, script));
    EXPECT_TRUE(script.complete());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(utf8(form->StatusBar2->PanelText(1)), "Имеются несохранённые данные");
}

// Each TEST_P above runs twice, and the lambda puts SaveCancelled (false) or SaveFails (true) at
// the end of the test's name.
INSTANTIATE_TEST_SUITE_P(CancelledOrFailed, ClosingStops, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SaveFails" : "SaveCancelled"; });

TEST_F(Closing, ExitMenuItemRunsTheClosingSequence) {
    changeCriteria(form);
    ModalScript script;
    script.then(pressButton(QMessageBox::No));
    // trigger() returns nothing, so the hidden window is what shows that closing went through.
    script.run([&] { form->N8->trigger(); });
    EXPECT_TRUE(script.complete());
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace qvtest
