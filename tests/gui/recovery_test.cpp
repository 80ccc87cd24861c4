// Recovery copies through the real windows: a change leaves a copy equal to
// what saving writes; saving, "Нет" on the closing question, opening another
// list and a clean exit take it away; the next start offers the copies of a
// lost instance (and never those of a running one) with each of its
// answers; a folder that cannot be written costs one status line; and the
// program killed with SIGKILL gives its lists back byte for byte.
//
// Every test keeps its data folder (XDG_DATA_HOME) in a temporary folder.
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "app/recovery.h"
#include "editors_fixture.h"
#include "files/listfile.h"
#include "files/recovery.h"
#include "../core/param_name.h"

namespace qvtest {
namespace {

using qv::recovery::ListKind;

// The beginning of the offer's text. The lines about the single copies follow it, so the tests
// compare it as a prefix with rfind(kOffer, 0).
const char* const kOffer = "Работа Quorvane была прервана. Восстановить несохранённые изменения?";

class Recovery : public EditorsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(folder().startsWith(data.path())) << folder().toStdString();
        EditorsTest::SetUp();
    }
    void TearDown() override {
        keeper.reset();
        EditorsTest::TearDown();
    }

    static QString folder() { return qv::RecoveryKeeper::defaultFolder(); }
    // The same folder as native file name bytes, the form in which Store takes it and in which
    // records hold paths.
    static std::string folderPath() { return QFile::encodeName(folder()).toStdString(); }

    // Starts keeping copies as the program does on start, answering the
    // offer (if one comes) with `answers`. Returns what the boxes showed.
    std::vector<SeenModal> start(const std::vector<Answer>& answers = {}) {
        // The answers are used in order, and each must be needed. With none given, the caller
        // expects a start without boxes. Calling this again after keeper.reset() plays the next
        // start of the program.
        ModalScript script;
        for (const Answer& a : answers) script.then(a);
        script.run([&] { keeper = qv::startRecovery(*form); });
        EXPECT_TRUE(script.complete());
        return script.seen();
    }

    // A change to each list, as a user makes it.
    void addCriterionByHand(const char* name) {
        showPage("TabSheet1");
        typeOver("Edit1", QString::fromUtf8(name));
        press("Button1");
    }
    void addAlternativeByHand(const char* name) {
        showPage("TabSheet2");
        typeOver("Edit4", QString::fromUtf8(name));
        press("Button7");
    }

    // The copies in the folder, by list, whoever owns them.
    struct Copy {
        qv::recovery::Record record;
        std::string bytes;
    };
    // Reads each record and then the copy it names. The map has one place per kind of list, so if
    // two instances left copies of the same kind, the one read last wins; tests with several
    // owners compare folder names instead.
    static std::map<ListKind, Copy> copies() {
        std::map<ListKind, Copy> out;
        const QDir dir(folder());
        for (const QString& name : dir.entryList({QStringLiteral("*.rec")}, QDir::Files)) {
            const auto record = qv::recovery::parseRecord(readBytes(dir.filePath(name)));
            EXPECT_TRUE(record) << name.toStdString();
            // A record that does not parse has already failed the expectation above; skipping it
            // avoids dereferencing an empty result.
            if (!record) continue;
            out[record->kind] = Copy{*record, readBytes(dir.filePath(QString::fromStdString(record->copyName)))};
        }
        return out;
    }

    void saveWithMenu(QAction* item, const QString& file, std::vector<Answer> more = {}) {
        ModalScript script;
        // The file dialog comes first, and answers to any further boxes follow in order. An unused
        // answer fails complete(), so a caller must pass exactly what the save will ask.
        script.then(typeFileName(file));
        for (Answer& a : more) script.then(std::move(a));
        script.run([&] { item->trigger(); });
        EXPECT_TRUE(script.complete());
    }

    DataFolderScope data;
    std::unique_ptr<qv::RecoveryKeeper> keeper;
};

TEST_F(Recovery, AChangeLeavesACopyEqualToWhatSavingWritesAndSavingTakesItAway) {
    start();
    EXPECT_TRUE(copies().empty());
    addCriterionByHand("Цена");
    addCriterionByHand("Срок");
    // The folder is compared with the lists only after settle(), here and in the tests below;
    // before it, the copies need not have caught up with the last change.
    keeper->settle();
    // Only the changed list has a copy.
    auto found = copies();
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(found.count(ListKind::Criteria));
    // An empty file name marks a list that has not been saved to any file yet.
    EXPECT_EQ(found[ListKind::Criteria].record.file, "");
    EXPECT_EQ(found[ListKind::Criteria].record.owner, qv::recovery::currentOwner());

    addAlternativeByHand("Дом");
    keeper->settle();
    found = copies();
    ASSERT_EQ(found.size(), 2u);

    saveWithMenu(form->N5, path("c.dmf"));
    keeper->settle();
    // The copy's bytes were read into found before saving, so they can still be compared now that
    // the copy itself is gone. The other list's copy is not affected.
    EXPECT_EQ(readBytes(path("c.dmf")), found[ListKind::Criteria].bytes);
    EXPECT_FALSE(copies().count(ListKind::Criteria));

    // A list with a file: its copy names the file.
    addCriterionByHand("Цвет");
    keeper->settle();
    found = copies();
    ASSERT_TRUE(found.count(ListKind::Criteria));
    EXPECT_EQ(found[ListKind::Criteria].record.file, QFile::encodeName(path("c.dmf")).toStdString());
    // For a list that has a file, the copy holds the full current text with the new criterion, not
    // a difference from c.dmf.
    EXPECT_EQ(found[ListKind::Criteria].bytes, qv::formatListFile(criteria()));

    saveWithMenu(form->N6, path("a.dma"));
    // c.dmf exists from the first save, yet no answer to a replacement question is scripted:
    // saving a list over its own unchanged file asks nothing.
    saveWithMenu(form->N5, path("c.dmf"));
    keeper->settle();
    EXPECT_EQ(readBytes(path("a.dma")), found[ListKind::Alternatives].bytes);
    EXPECT_TRUE(copies().empty());
}

// The ways the copies go besides saving.
enum class WayOut { NoOnClosing, OpeningOtherLists, CleanExit };

class RecoveryWaysOut : public Recovery, public ::testing::WithParamInterface<WayOut> {
protected:
    // Each way starts with both lists unsaved, which is why the first two need two refusals, one
    // per list.
    void leave(WayOut way) {
        switch (way) {
        case WayOut::NoOnClosing: {
            ModalScript script;
            // Closing asks about each unsaved list separately. No discards the changes, and with
            // them the copies.
            script.then(pressButton(QMessageBox::No)).then(pressButton(QMessageBox::No));
            script.run([&] { form->close(); });
            EXPECT_TRUE(script.complete());
            EXPECT_EQ(script.seen().size(), 2u);
            break;
        }
        case WayOut::OpeningOtherLists:
            writeBytes(path("o.dmf"), cp("Другой\r\n"));
            writeBytes(path("o.dma"), cp("Другая\r\n"));
            for (QAction* item : {form->N2, form->N3}) {
                ModalScript script;
                // The question about the unsaved list comes before the file dialog, so the refusal
                // has to be scripted first. Each item replaces its own list, and both must be
                // opened for both copies to go.
                script.then(pressButton(QMessageBox::No)).then(typeFileName(path(item == form->N2 ? "o.dmf" : "o.dma")));
                script.run([&] { item->trigger(); });
                EXPECT_TRUE(script.complete());
            }
            break;
        case WayOut::CleanExit:
            // Destroying the keeper is the clean exit. The pointer is null afterwards, so the
            // caller has to test it before calling settle().
            keeper.reset();
            break;
        }
    }
};

TEST_P(RecoveryWaysOut, TheCopiesGo) {
    start();
    addCriterionByHand("Цена");
    addAlternativeByHand("Дом");
    keeper->settle();
    // Makes sure that there is something to remove; without it an empty folder at the end would
    // prove nothing.
    ASSERT_EQ(copies().size(), 2u);
    leave(GetParam());
    if (keeper) keeper->settle();
    EXPECT_TRUE(copies().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, RecoveryWaysOut,
                         ::testing::Values(WayOut::NoOnClosing, WayOut::OpeningOtherLists, WayOut::CleanExit),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                             // The returned text becomes part of the test's name, where gtest
                             // accepts letters, digits and underscores.
                             switch (info.param) {
                             case WayOut::NoOnClosing: return std::string("NoOnTheClosingQuestion");
                             case WayOut::OpeningOtherLists: return std::string("OpeningOtherListsOverThem");
                             case WayOut::CleanExit: return std::string("ACleanExit");
                             }
                             return std::string();
                         });

// ---- copies of another instance ---------------------------------------------------------

// A process that has ended: its copies are those of a lost instance.
qv::recovery::Owner endedInstance() {
    // The command true ends at once and gives a process id that really existed and is no longer
    // running.
    QProcess p;
    p.start(QStringLiteral("true"), {});
    EXPECT_TRUE(p.waitForStarted());
    // Read while the QProcess still has it: processId() returns 0 once the process has finished.
    const long pid = static_cast<long>(p.processId());
    EXPECT_TRUE(p.waitForFinished());
    // The other fields stay those of this run, so the ended process id is what makes the owner a
    // lost one. The zero ticks do not decide it: the test with a running process uses zero as
    // well, and its copies are not offered.
    qv::recovery::Owner owner = qv::recovery::currentOwner();
    owner.pid = pid;
    owner.startTicks = 0;
    return owner;
}

// In milliseconds since the epoch. A fixed time lets the offer's text and the restored record be
// compared exactly.
const std::int64_t kChangedMs = 1'765'000'000'000;  // the lost instance's last change

class RecoveryOffer : public Recovery {
protected:
    // In the form of a list file: one item per line ended by CR LF, with a tab before a child. The
    // restored lists must format back to exactly these bytes.
    const std::string lostCriteria = cp("Цена\r\n\tДёшево\r\n\tДорого\r\nСрок\r\n");
    const std::string lostAlternatives = cp("Дом у реки\r\n\tЦена\r\n");
    const std::string onDisk = cp("Старый\r\n");

    // Copies of both lists left by an instance that ended: the criteria
    // list belongs to p.dmf, the alternatives list was never saved.
    void leaveLostCopies(const qv::recovery::Owner& owner) {
        writeBytes(path("p.dmf"), onDisk);
        qv::recovery::Store store(folderPath());
        qv::recovery::Record c;
        c.kind = ListKind::Criteria;
        c.file = QFile::encodeName(path("p.dmf")).toStdString();
        c.fileStamp = qv::recovery::stampOf(c.file);
        c.changedMs = kChangedMs;
        c.owner = owner;
        ASSERT_TRUE(store.save("lost", c, lostCriteria));
        qv::recovery::Record a = c;
        a.kind = ListKind::Alternatives;
        a.file.clear();
        a.fileStamp.reset();
        a.changedMs = kChangedMs + 60'000;
        ASSERT_TRUE(store.save("lost", a, lostAlternatives));
    }
    // Starts the program with changes made in it (the test child, in this
    // test's data folder) and waits until it says `word`.
    void startProgram(QProcess& child, QStringList arguments, const char* word) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(RECOVERY_PROGRAM_CHILD), arguments);
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        while (!said.contains(word) && child.waitForReadyRead(60000)) said += child.readAllStandardOutput();
        ASSERT_TRUE(said.contains(word)) << said.toStdString();
    }
    // Ends it with SIGTERM: it must end by itself, at once and with success.
    static void terminate(QProcess& child) {
        child.terminate();
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
    }

    std::vector<std::string> folderNames() const {
        std::vector<std::string> out;
        for (const QString& n : QDir(folder()).entryList(QDir::Files | QDir::Hidden)) out.push_back(n.toStdString());
        return out;
    }
    static std::string timeText(std::int64_t ms) {
        return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toStdString();
    }
};

// Follows the copies through their whole life: offered, restored, taken over by this instance, and
// removed for the one list that gets saved while the other keeps its copy.
TEST_F(RecoveryOffer, RestoreMakesTheCopiesTheListsUnsavedAndStillBelongingToTheirFiles) {
    leaveLostCopies(endedInstance());
    const auto seen = start({pressButton(QMessageBox::Yes)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName.toStdString(), "RecoveryBox");
    EXPECT_EQ(seen[0].buttons.size(), 3);
    for (const char* b : {"Восстановить", "Удалить", "Позже"})
        EXPECT_TRUE(seen[0].buttons.contains(QString::fromUtf8(b))) << b;
    const std::string text = seen[0].textUtf8();
    EXPECT_EQ(text.rfind(kOffer, 0), 0u) << text;
    EXPECT_NE(text.find("Список критериев «p.dmf», изменён " + timeText(kChangedMs)), std::string::npos) << text;
    EXPECT_NE(text.find("Список альтернатив «Noname.dma», изменён " + timeText(kChangedMs + 60'000)),
              std::string::npos)
        << text;

    EXPECT_EQ(qv::formatListFile(criteria()), lostCriteria);
    EXPECT_EQ(qv::formatListFile(alternatives()), lostAlternatives);
    EXPECT_TRUE(unsaved("StatusBar1"));
    EXPECT_TRUE(unsaved("StatusBar2"));
    // The star marks an unsaved list, and a list without a file is shown as Noname.dma. The
    // criteria are tied to p.dmf again, although what they hold differs from what is on disk.
    EXPECT_TRUE(form->windowTitle().endsWith(QString::fromUtf8(" — p.dmf*, Noname.dma*"))) << form->windowTitle().toStdString();
    EXPECT_EQ(form->criteriaFile, path("p.dmf"));
    EXPECT_TRUE(form->alternativesFile.isEmpty());

    // The copies stay (now this instance's) until the lists are saved.
    keeper->settle();
    auto found = copies();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[ListKind::Criteria].bytes, lostCriteria);
    EXPECT_EQ(found[ListKind::Criteria].record.owner, qv::recovery::currentOwner());
    EXPECT_EQ(found[ListKind::Alternatives].bytes, lostAlternatives);
    // The owner changes to this instance but the change time does not: restoring is not a new
    // edit, so another loss before saving would still show the time of the user's last change.
    EXPECT_EQ(found[ListKind::Criteria].record.changedMs, kChangedMs);

    // Saving proposes the list's own file and replaces it without a question:
    // nobody changed it since.
    ModalScript save;
    // Accepts the dialog without typing a name, so the name it proposes is the one used. Any other
    // dialog is rejected, which keeps an unexpected box from blocking the test.
    save.then([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        // The cast is needed because accept() is protected in QFileDialog and public in QDialog.
        // The call is virtual, so the file dialog's own version still runs.
        if (edit) static_cast<QDialog*>(dialog)->accept();
        else if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
    save.run([&] { form->N5->trigger(); });
    EXPECT_TRUE(save.complete());
    // One box, the file dialog, means that no replacement question was asked.
    ASSERT_EQ(save.seen().size(), 1u);
    EXPECT_EQ(QFileInfo(save.seen()[0].fileName).fileName().toStdString(), "p.dmf");
    EXPECT_EQ(readBytes(path("p.dmf")), lostCriteria);
    keeper->settle();
    found = copies();
    EXPECT_FALSE(found.count(ListKind::Criteria));
    EXPECT_TRUE(found.count(ListKind::Alternatives));
}

TEST_F(RecoveryOffer, SavingARestoredListOverAFileChangedSinceAsksFirst) {
    leaveLostCopies(endedInstance());
    start({pressButton(QMessageBox::Yes)});
    writeBytes(path("p.dmf"), cp("Изменён другой программой\r\n"));
    ModalScript save;
    save.then(typeFileName(path("p.dmf"))).then(pressButton(QMessageBox::Yes));
    save.run([&] { form->N5->trigger(); });
    EXPECT_TRUE(save.complete());
    ASSERT_EQ(save.seen().size(), 2u);
    EXPECT_EQ(save.seen()[1].textUtf8(),
              "Файл «p.dmf» изменён другой программой после того, как список был открыт или сохранён. Заменить его?");
    EXPECT_EQ(readBytes(path("p.dmf")), lostCriteria);
    EXPECT_FALSE(unsaved("StatusBar1"));
}

// The answers that keep the copies, and the one that removes them.
struct OfferAnswer {
    const char* name;
    std::vector<Answer> answers;
    // The number of boxes the whole start shows: the offer, the question before deleting, and the
    // offer again if that is refused.
    int boxes;
    bool removed;
};

class RecoveryOfferAnswers : public RecoveryOffer, public ::testing::WithParamInterface<OfferAnswer> {};

// On the offer, Cancel is Позже, No is Удалить and Yes is Восстановить. Deleting asks once more,
// and refusing there returns to the offer, so the last row shows three boxes: offer, question,
// offer. Escape has the effect of Позже.
const OfferAnswer kOfferAnswers[] = {
    {"Later", {pressButton(QMessageBox::Cancel)}, 1, false},
    {"Escape", {[](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }}, 1, false},
    {"Delete confirmed", {pressButton(QMessageBox::No), pressButton(QMessageBox::Yes)}, 2, true},
    {"Delete refused then Later",
     {pressButton(QMessageBox::No), pressButton(QMessageBox::No), pressButton(QMessageBox::Cancel)}, 3, false},
};

TEST_P(RecoveryOfferAnswers, TheListsStayAsTheyWereAndTheCopiesGoOnlyWhenDeleted) {
    leaveLostCopies(endedInstance());
    // Taken before the start, so the later comparison shows that putting the answer off adds,
    // renames and removes nothing.
    const std::vector<std::string> before = folderNames();
    const auto seen = start(GetParam().answers);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(GetParam().boxes));
    if (GetParam().boxes > 1) {
        EXPECT_EQ(seen[1].objectName.toStdString(), "QuestionBox");
    }
    EXPECT_TRUE(criteria().empty());
    EXPECT_TRUE(alternatives().empty());
    EXPECT_FALSE(unsaved("StatusBar1"));
    if (GetParam().removed) {
        EXPECT_TRUE(folderNames().empty());
        // With the copies deleted there is nothing left to offer, so the second start below
        // applies to the other answers.
        return;
    }
    EXPECT_EQ(folderNames(), before);
    // The question comes again on the next start.
    keeper.reset();
    const auto again = start({pressButton(QMessageBox::Cancel)});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].textUtf8().rfind(kOffer, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, RecoveryOfferAnswers, ::testing::ValuesIn(kOfferAnswers),
                         [](const ::testing::TestParamInfo<OfferAnswer>& info) {
                             // The names in the table contain spaces, which gtest does not accept
                             // in the name of a test, so they go through paramName.
                             return paramName(info.param.name, info.index);
                         });

TEST_F(RecoveryOffer, TheCopiesOfARunningInstanceAreNotOffered) {
    // Another instance of this run (the same process here) and a running process.
    leaveLostCopies(qv::recovery::currentOwner());
    QProcess other;
    // Sleeps long enough to be alive during start() below. It is killed once the folder has been
    // compared, not before, because an ended owner would make its copy a lost one.
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    qv::recovery::Owner running = qv::recovery::currentOwner();
    running.pid = static_cast<long>(other.processId());
    running.startTicks = 0;
    qv::recovery::Record r;
    r.owner = running;
    // Saved under another name than the copies above, so that neither replaces the other and the
    // folder holds both owners' files.
    ASSERT_TRUE(qv::recovery::Store(folderPath()).save("running", r, cp("Цена\r\n")));
    const std::vector<std::string> before = folderNames();

    // No answer is scripted, and no box may come: the copies of both running owners are passed
    // over without a word.
    EXPECT_TRUE(start().empty());
    EXPECT_TRUE(criteria().empty());
    EXPECT_EQ(folderNames(), before);
    other.kill();
    other.waitForFinished();
}

TEST_F(RecoveryOffer, ADamagedCopyIsNamedInTheOfferAndLeftWhereItIs) {
    leaveLostCopies(endedInstance());
    const auto criteriaCopy = copies()[ListKind::Criteria].record.copyName;
    // Cuts the copy to 7 bytes and leaves its record as it was, so the record can still supply the
    // list's name and time for the offer while the copy no longer holds the whole list.
    QFile::resize(QDir(folder()).filePath(QString::fromStdString(criteriaCopy)), 7);
    const std::vector<std::string> before = folderNames();

    // Restoring takes the intact alternatives list and skips the damaged one. The damage is told
    // in the offer itself, so no second box follows.
    const auto seen = start({pressButton(QMessageBox::Yes)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].textUtf8().find("Список критериев «p.dmf», изменён " + timeText(kChangedMs) + ": копия «" +
                                       criteriaCopy + "» повреждена"),
              std::string::npos)
        << seen[0].textUtf8();
    EXPECT_TRUE(criteria().empty());
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_EQ(qv::formatListFile(alternatives()), lostAlternatives);
    // The damaged copy and its record are where they were.
    for (const std::string& name : before)
        if (name.rfind("lost-criteria", 0) == 0) {
            EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(QString::fromStdString(name)))) << name;
        }
}

TEST_F(Recovery, AFolderThatCannotBeWrittenCostsOneStatusLineAndNoBox) {
    QDir().mkpath(QFileInfo(folder()).path());
    // A plain file at the folder's path keeps the folder from being created, whatever the
    // permissions of the user who runs the test. Its parent is made first, since the file needs
    // it.
    writeBytes(folder(), "a file where the folder should be");
    start();
    addCriterionByHand("Цена");
    // The failure appears as the context line alone. The new criterion stays in the list, which is
    // still marked as unsaved.
    act([&] { keeper->settle(); });
    EXPECT_EQ(contextLine("StatusBar1"), utf8(qv::RecoveryKeeper::failureText()));
    EXPECT_TRUE(unsaved("StatusBar1"));
    EXPECT_EQ(criteria().rootCount(), 1u);

    // Editing goes on, and the line is not repeated for every change.
    addCriterionByHand("Срок");
    // Copying still cannot work here, but the line was already shown once, so the text of the last
    // edit must not be covered by it again.
    act([&] { keeper->settle(); });
    EXPECT_NE(contextLine("StatusBar1"), utf8(qv::RecoveryKeeper::failureText()));
    EXPECT_EQ(criteria().rootCount(), 2u);
}

// The program itself ended with SIGKILL a moment after it wrote its copies.
TEST_F(RecoveryOffer, TheListsOfAKilledProgramComeBackByteForByte) {
    QProcess child;
    startProgram(child, {path("expected.dmf"), path("expected.dma")}, "written");
    if (HasFatalFailure()) return;
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const std::string expectedCriteria = readBytes(path("expected.dmf"));
    const std::string expectedAlternatives = readBytes(path("expected.dma"));
    ASSERT_NE(expectedCriteria.find(cp("Цена")), std::string::npos);
    ASSERT_NE(expectedAlternatives.find(cp("Дом у реки")), std::string::npos);

    const auto seen = start({pressButton(QMessageBox::Yes)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].textUtf8().rfind(kOffer, 0), 0u);
    EXPECT_EQ(qv::formatListFile(criteria()), expectedCriteria);
    EXPECT_EQ(qv::formatListFile(alternatives()), expectedAlternatives);
    EXPECT_TRUE(unsaved("StatusBar1"));
    EXPECT_TRUE(unsaved("StatusBar2"));

    saveWithMenu(form->N5, path("saved.dmf"));
    EXPECT_EQ(readBytes(path("saved.dmf")), expectedCriteria);
}

// ---- the command line after a crash -------------------------------------------------------------

// Enter in a box: its default button.
Answer pressEnter() {
    return [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); };
}

// Enter in a question a save dialog asked, then the dialog (which stays
// for another name) cancelled.
Answer pressEnterThenLeaveTheDialog() {
    return [](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Return);
        QTimer::singleShot(50, [] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
        });
    };
}

// The program started with p.dmf on its command line (as a file manager
// starts it) after a crash that left a copy of p.dmf's list.
struct CommandLineCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool restored;
};

class RecoveryCommandLine : public RecoveryOffer, public ::testing::WithParamInterface<CommandLineCase> {
protected:
    std::vector<SeenModal> startWith(const QStringList& files, const std::vector<Answer>& answers) {
        ModalScript script;
        for (const Answer& a : answers) script.then(a);
        script.run([&] {
            keeper = qv::startSession(*form, files);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // the files open once the window is up
        });
        EXPECT_TRUE(script.complete());
        return script.seen();
    }
};

TEST_P(RecoveryCommandLine, ARestoredListIsNotOpenedOverByItsOwnFile) {
    leaveLostCopies(endedInstance());
    const auto seen = startWith({path("p.dmf")}, {pressButton(GetParam().answer)});
    // The offer alone: no question about saving the restored list.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].objectName.toStdString(), "RecoveryBox");
    EXPECT_EQ(readBytes(path("p.dmf")), onDisk);
    EXPECT_EQ(form->criteriaFile, path("p.dmf"));
    keeper->settle();
    if (GetParam().restored) {
        EXPECT_EQ(qv::formatListFile(criteria()), lostCriteria);
        EXPECT_TRUE(unsaved("StatusBar1"));
        // Its copy stays until it is saved or given up.
        auto found = copies();
        ASSERT_TRUE(found.count(ListKind::Criteria));
        EXPECT_EQ(found[ListKind::Criteria].bytes, lostCriteria);
        return;
    }
    // Later: the file opens, and the copies wait for the next start.
    EXPECT_EQ(qv::formatListFile(criteria()), onDisk);
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_EQ(copies().size(), 2u);
}

const CommandLineCase kCommandLineCases[] = {
    {"Restore", QMessageBox::Yes, true},
    {"Later", QMessageBox::Cancel, false},
};

INSTANTIATE_TEST_SUITE_P(Answers, RecoveryCommandLine, ::testing::ValuesIn(kCommandLineCases),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) {
                             return paramName(info.param.name, info.index);
                         });

TEST_F(RecoveryCommandLine, AnotherFileOfTheRestoredKindStillOpensWithTheQuestion) {
    leaveLostCopies(endedInstance());
    writeBytes(path("other.dmf"), cp("Другой\r\n"));
    // "Отмена" on the question keeps the restored list.
    const auto seen = startWith({path("other.dmf")}, {pressButton(QMessageBox::Yes), pressButton(QMessageBox::Cancel)});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].textUtf8(), "В списке критериев имеются несохранённые данные. Сохранить список критериев ?");
    EXPECT_EQ(qv::formatListFile(criteria()), lostCriteria);
    EXPECT_TRUE(unsaved("StatusBar1"));
}

// ---- damaged copies ---------------------------------------------------------------------------

TEST_F(RecoveryOffer, DeleteRemovesADamagedCopyWithTheWholeOnes) {
    leaveLostCopies(endedInstance());
    QFile::resize(QDir(folder()).filePath(QString::fromStdString(copies()[ListKind::Criteria].record.copyName)), 7);
    start({pressButton(QMessageBox::No), pressButton(QMessageBox::Yes)});
    EXPECT_TRUE(folderNames().empty());
    keeper.reset();
    EXPECT_TRUE(start().empty());
}

TEST_F(RecoveryOffer, ADamagedCopyAloneIsOfferedToOpenItsFolderOrToDelete) {
    leaveLostCopies(endedInstance());
    for (const auto& [kind, copy] : copies())
        QFile::resize(QDir(folder()).filePath(QString::fromStdString(copy.record.copyName)), 7);
    QStringList opened;
    const auto openFolder = qv::RecoveryKeeper::openFolder;
    qv::RecoveryKeeper::openFolder = [&](const QString& f) { opened << f; };
    const auto seen = start({pressButton(QMessageBox::Yes), pressButton(QMessageBox::No), pressEnter(),
                             pressButton(QMessageBox::No), pressButton(QMessageBox::Yes)});
    qv::RecoveryKeeper::openFolder = openFolder;
    ASSERT_EQ(seen.size(), 5u);
    QStringList buttons = seen[0].buttons;
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("Открыть папку"), QString::fromUtf8("Позже"),
                                    QString::fromUtf8("Удалить")}));
    EXPECT_NE(seen[0].textUtf8().rfind(kOffer, 0), 0u) << "nothing here can be restored";
    EXPECT_NE(seen[0].textUtf8().find("повреждены и не могут быть восстановлены"), std::string::npos);
    EXPECT_EQ(opened, QStringList{folder()});
    // After the folder, the question again; Enter on the confirmation keeps the copies.
    EXPECT_EQ(seen[1].objectName.toStdString(), "RecoveryBox");
    EXPECT_EQ(seen[2].objectName.toStdString(), "QuestionBox");
    EXPECT_EQ(seen[3].objectName.toStdString(), "RecoveryBox");
    EXPECT_TRUE(criteria().empty());
    EXPECT_TRUE(folderNames().empty());
}

// ---- owners --------------------------------------------------------------------------------------

TEST_F(RecoveryOffer, TheCopiesOfAKilledProgramNotYetReapedAreOffered) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    ::kill(child, SIGKILL);
    for (int i = 0; i < 500; ++i) {
        const std::string stat = readBytes(QStringLiteral("/proc/%1/stat").arg(child));
        if (stat.find(") Z ") != std::string::npos) break;
        QTest::qWait(10);
    }
    qv::recovery::Owner zombie = qv::recovery::currentOwner();
    zombie.pid = child;
    zombie.startTicks = 0;
    leaveLostCopies(zombie);
    const auto seen = start({pressButton(QMessageBox::Cancel)});
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].textUtf8().rfind(kOffer, 0), 0u);
}

// ---- what killed saves leave -------------------------------------------------------------------

TEST_F(RecoveryOffer, TheNextStartRemovesATemporaryFileALostSaveLeftAndKeepsARunningOnes) {
    writeBytes(path(".~p.dmf.1.tmp"), cp("Цена\r\n"));
    writeBytes(path(".~q.dmf.2.tmp"), cp("Срок\r\n"));
    {
        qv::recovery::Store store(folderPath());
        store.noteTemporary("lost", endedInstance(), QFile::encodeName(path(".~p.dmf.1.tmp")).toStdString());
        store.noteTemporary("running", qv::recovery::currentOwner(), QFile::encodeName(path(".~q.dmf.2.tmp")).toStdString());
    }
    EXPECT_TRUE(start().empty());
    EXPECT_FALSE(QFile::exists(path(".~p.dmf.1.tmp")));
    EXPECT_TRUE(QFile::exists(path(".~q.dmf.2.tmp")));

    // A save of this instance leaves neither a temporary file nor its note.
    addCriterionByHand("Цена");
    saveWithMenu(form->N5, path("c.dmf"));
    keeper->settle();
    for (const QString& n : QDir(path("")).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(n.startsWith(QStringLiteral(".~c.dmf"))) << n.toStdString();
    const QStringList notes = QDir(folder()).entryList({QStringLiteral("*.note")}, QDir::Files);
    EXPECT_EQ(notes.size(), 1) << notes.join(QStringLiteral(" ")).toStdString();  // the running one's
}

TEST_F(RecoveryOffer, ACopyEqualToItsSavedFileIsNotOffered) {
    leaveLostCopies(endedInstance());
    writeBytes(path("p.dmf"), lostCriteria);  // the save ended just after its rename
    const auto seen = start({pressButton(QMessageBox::Cancel)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].textUtf8().find("p.dmf"), std::string::npos) << seen[0].textUtf8();
    EXPECT_NE(seen[0].textUtf8().find("Noname.dma"), std::string::npos);
    for (const std::string& n : folderNames()) EXPECT_EQ(n.find("lost-criteria"), std::string::npos) << n;
}

// ---- questions that can lose work ------------------------------------------------------------------

TEST_F(RecoveryOffer, QuestionsThatCanLoseWorkAnswerNoToEnter) {
    // Deleting the copies.
    leaveLostCopies(endedInstance());
    const std::vector<std::string> before = folderNames();
    start({pressButton(QMessageBox::No), pressEnter(), pressButton(QMessageBox::Cancel)});
    EXPECT_EQ(folderNames(), before);

    // Replacing another list's file.
    writeBytes(path("other.dmf"), onDisk);
    addCriterionByHand("Цена");
    saveWithMenu(form->N5, path("other.dmf"), {pressEnterThenLeaveTheDialog()});
    EXPECT_EQ(readBytes(path("other.dmf")), onDisk);
    EXPECT_TRUE(unsaved("StatusBar1"));

    // Replacing the list's own file that another program changed since it was saved.
    saveWithMenu(form->N5, path("mine.dmf"));
    ASSERT_FALSE(unsaved("StatusBar1"));
    addCriterionByHand("Срок");
    QTest::qWait(20);  // a later modification time
    writeBytes(path("mine.dmf"), cp("Чужое\r\n"));
    ModalScript save;
    save.then(typeFileName(path("mine.dmf"))).then(pressEnterThenLeaveTheDialog());
    save.run([&] { form->N5->trigger(); });
    EXPECT_TRUE(save.complete());
    ASSERT_EQ(save.seen().size(), 2u);
    EXPECT_EQ(save.seen()[1].textUtf8(),
              "Файл «mine.dmf» изменён другой программой после того, как список был открыт или сохранён. Заменить его?");
    EXPECT_EQ(readBytes(path("mine.dmf")), cp("Чужое\r\n"));
    // Unchanged since the save: its own file is replaced without a question.
    saveWithMenu(form->N5, path("other2.dmf"));
    addCriterionByHand("Цвет");
    saveWithMenu(form->N5, path("other2.dmf"));
    EXPECT_FALSE(unsaved("StatusBar1"));
}

// ---- a polite end --------------------------------------------------------------------------------

// The program ended with SIGTERM a moment after a change whose copy was not
// yet due: it writes the copy, ends without a question, and the next start
// offers the lists with that change.
TEST_F(RecoveryOffer, SigtermAMomentAfterAChangeLeavesTheCopyAndTheNextStartOffersIt) {
    QProcess child;
    startProgram(child, {path("expected.dmf"), path("expected.dma"), QStringLiteral("late")}, "changed");
    if (HasFatalFailure()) return;
    terminate(child);
    if (HasFatalFailure()) return;

    const std::string expectedAlternatives = readBytes(path("expected.dma"));
    ASSERT_NE(expectedAlternatives.find(cp("Дача")), std::string::npos);
    const auto seen = start({pressButton(QMessageBox::Yes)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].textUtf8().rfind(kOffer, 0), 0u);
    EXPECT_EQ(qv::formatListFile(criteria()), readBytes(path("expected.dmf")));
    EXPECT_EQ(qv::formatListFile(alternatives()), expectedAlternatives);
}

// SIGTERM while the start-up still asks about an interrupted run's work:
// the program ends at once, and the copies wait for the next start.
TEST_F(RecoveryOffer, SigtermWhileTheOfferIsOpenEndsTheProgramAndKeepsTheCopies) {
    leaveLostCopies(endedInstance());
    const std::vector<std::string> before = folderNames();
    QProcess child;
    startProgram(child, {path("x.dmf"), path("x.dma"), QStringLiteral("offer")}, "asking");
    if (HasFatalFailure()) return;
    terminate(child);
    EXPECT_EQ(folderNames(), before);
}

}  // namespace
}  // namespace qvtest
