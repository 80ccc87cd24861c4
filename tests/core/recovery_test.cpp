// Recovery copies in their folder: the record and its damage, the copies a
// lost instance left (and only those), the modes that keep them private,
// and a writer killed halfway that leaves the previous copy whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "files/listfile.h"
#include "files/recovery.h"
#include "param_name.h"
#include "runtime/text.h"

namespace fs = std::filesystem;
using namespace qv::literals;
using namespace qv::recovery;
using qvtest::readBytes;
using qvtest::writeBytes;

namespace {

// Gives each test a fresh temporary directory and the helpers to make records and list texts. The
// recovery folder is named but not created here, so that the store has to make it, or a test can
// put something else in its place.
class RecoveryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qv-recovery-XXXXXX").string();
        // mkdtemp writes the final name over the X's in the string's own buffer, so root is taken
        // from pattern after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root / "data" / "recovery";
    }
    void TearDown() override {
        // Removing entries needs write and search rights on the directory that holds them; this
        // makes sure of them for root itself.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    // A list as the editors make it, with Cyrillic text and a third level.
    static std::string listBytes(const char* last = "Дёшево") {
        // The parameter changes one line of the list, which lets a test tell by the bytes which of
        // several copies it has found.
        qv::Tree list;
        qv::Node* price = list.addRoot("Цена"_cp);
        list.addChild(price, qv::toCp1251(last));
        qv::Node* colour = list.addRoot("Цвет"_cp);
        // The inner addChild returns the new node, and the second text goes under that one, giving
        // the third level.
        list.addChild(list.addChild(colour, "Красный"_cp), "глубже"_cp);
        return qv::formatListFile(list);
    }

    // Leaves the copy's name, size and checksum unset: tests take the name from the stored record
    // after a save.
    static Record recordOf(ListKind kind, const Owner& owner, std::string file = {}) {
        Record r;
        r.kind = kind;
        r.file = std::move(file);
        r.changedMs = 1'700'000'000'123;
        r.owner = owner;
        return r;
    }

    // An instance that ran in another boot of the machine.
    static Owner lostOwner() {
        // Process id and start time stay those of this running process, so the boot id alone has
        // to mark the owner as gone.
        Owner o = currentOwner();
        o.bootId = "00000000-0000-0000-0000-000000000000";
        return o;
    }

    // Sorted, because a directory is listed in no fixed order. The folder must exist, or the
    // iterator throws.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path recordPath(const std::string& token, const char* list) const {
        return folder / (token + "-" + list + ".rec");
    }

    fs::path root, folder;
};

TEST(RecoveryRecord, ReadsBackWhatItWroteAndRefusesEveryCutOffPart) {
    Record r;
    r.kind = ListKind::Alternatives;
    // Blank, percent sign, line end, tab and Cyrillic letters in one path: characters that a
    // format with one line per field has to escape or carry through unchanged.
    r.file = "/home/u/Проект 1%\n\tновый.dma"_cp;
    r.fileStamp = FileStamp{1'700'000'000'123'456'789, 4096};
    r.changedMs = 1'700'000'000'123;
    r.owner = Owner{4242, "0b1f9d2e-8c1a-4c55-9a43-6a5e0d1e2f30", 987654321};
    r.copyName = "abc-alternatives-7.dma";
    r.size = 12345;
    // The top bit is set, so the value fits an unsigned 64-bit number but not a signed one.
    r.checksum = 0xFEDCBA9876543210ull;
    const std::string text = formatRecord(r);
    const auto back = parseRecord(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, r.kind);
    EXPECT_EQ(back->file, r.file);
    EXPECT_EQ(back->fileStamp, r.fileStamp);
    EXPECT_EQ(back->changedMs, r.changedMs);
    EXPECT_EQ(back->owner, r.owner);
    EXPECT_EQ(back->copyName, r.copyName);
    EXPECT_EQ(back->size, r.size);
    EXPECT_EQ(back->checksum, r.checksum);
    // One line per field: the escaped path keeps its line ends out.
    EXPECT_EQ(text.find("Проект 1%\n"_cp), std::string::npos);

    // Tries each shorter beginning, from the empty text to the one lacking just the last byte. A
    // record cut off while being written must not pass for a shorter valid one, and text added at
    // the end is refused too.
    for (std::size_t n = 0; n < text.size(); ++n) EXPECT_FALSE(parseRecord(text.substr(0, n))) << n << " bytes";
    EXPECT_FALSE(parseRecord(text + "more\n"));
    EXPECT_FALSE(parseRecord("Цена\r\n\tДёшево\r\n"_cp));
}


TEST_F(RecoveryFolder, ACopyIsWhatSavingWritesKeptForTheUserAloneAndReplacedWhole) {
    Store store(folder.string());
    const std::string first = listBytes("Дёшево"), second = listBytes("Дорого");
    // Both saves use the same token and kind, so the second replaces the first; another token or
    // kind would have its own record.
    ASSERT_TRUE(store.save("me", recordOf(ListKind::Criteria, lostOwner(), "/x/Проект.dmf"_cp), first));
    ASSERT_TRUE(store.save("me", recordOf(ListKind::Criteria, lostOwner(), "/x/Проект.dmf"_cp), second));

    struct stat st{};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The record and one copy: the first copy went once the record named the second.
    const std::vector<std::string> files = names();
    ASSERT_EQ(files.size(), 2u) << ::testing::PrintToString(files);
    for (const std::string& name : files) {
        ASSERT_EQ(::stat((folder / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    // The copy's file name is looked up in the record, the one place that says which copy is
    // current.
    const auto record = parseRecord(readBytes(recordPath("me", "criteria")));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->file, "/x/Проект.dmf"_cp);
    EXPECT_EQ(readBytes(folder / record->copyName), second);

    // Writing a list file gives the very same bytes.
    qv::Tree list;
    // The copy is read as a list and written again by the ordinary file writer; equal bytes show
    // that a recovery copy can be opened as a list file.
    ASSERT_TRUE(qv::replaceFromListText(second, list));
    ASSERT_TRUE(qv::writeListFile((root / "saved.dmf").string(), list));
    EXPECT_EQ(readBytes(root / "saved.dmf"), readBytes(folder / record->copyName));

    // Takes away the record and the copy it names; the folder itself remains, as names() still
    // lists it.
    store.remove("me", ListKind::Criteria);
    EXPECT_TRUE(names().empty());
}

TEST_F(RecoveryFolder, AFolderThatCannotBeWrittenRefusesTheCopy) {
    fs::create_directories(folder.parent_path());
    // A plain file in the folder's place cannot become a directory, whatever rights the user has,
    // so this half holds for root as well.
    writeBytes(folder, "a file where the folder should be");
    Store store(folder.string());
    EXPECT_FALSE(store.prepare());
    EXPECT_FALSE(store.save("me", recordOf(ListKind::Criteria, lostOwner()), listBytes()));

    // A read-only folder stops all but a user with rights over every folder.
    fs::remove(folder);
    fs::permissions(folder.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    // access reports what the user may really do: root can write in spite of the mode, and the
    // expectation is then skipped.
    if (::access(folder.parent_path().c_str(), W_OK) != 0)
        EXPECT_FALSE(store.save("me", recordOf(ListKind::Criteria, lostOwner()), listBytes()));
}

// Whose copies are offered: only those of instances that no longer run.
struct OwnerCase {
    const char* name;
    // A function and not a ready Owner, so that the process ids are taken while the test runs and
    // not when the table is set up.
    std::function<Owner()> owner;
    bool offered;
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RecoveryOwners : public RecoveryFolder, public ::testing::WithParamInterface<OwnerCase> {};

Owner endedChild() {
    const pid_t child = ::fork();
    // _exit leaves without running exit handlers or flushing buffers inherited from the parent,
    // which could otherwise print the test output twice.
    if (child == 0) ::_exit(0);
    Owner o = currentOwner();
    o.pid = child;
    ::waitpid(child, nullptr, 0);
    // The child has been waited for by now. Before that it would remain as a zombie, and its
    // process id would still exist.
    return o;
}

// A child that has ended and that nobody has reaped yet: still listed, as a
// zombie, under its process id (reaped when the case is done).
pid_t zombiePid = 0;

Owner zombieChild() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    for (int i = 0; i < 500; ++i) {
        const std::string stat = readBytes("/proc/" + std::to_string(child) + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0) break;
        ::usleep(10'000);
    }
    zombiePid = child;
    Owner o = currentOwner();
    o.pid = child;
    o.startTicks = 0;  // not known: only whether it still runs decides
    return o;
}

// The process that started this one: alive during the test, yet with an id other than our own.
Owner parentProcess() {
    Owner o = currentOwner();
    o.pid = ::getppid();
    o.startTicks = 0;  // not known: the process being there is enough
    return o;
}

// Boot and process id both match a running process, so the start time is all that tells the two
// apart.
Owner reusedProcessId() {
    Owner o = currentOwner();
    ++o.startTicks;  // this process id, but a process that started earlier
    return o;
}

const OwnerCase kOwnerCases[] = {
    {"this instance", [] { return currentOwner(); }, false},
    {"another running process", parentProcess, false},
    {"an ended process", endedChild, true},
    {"an ended process not yet reaped", zombieChild, true},
    {"another boot", [] { Owner o = currentOwner(); o.bootId = "00000000-0000-0000-0000-000000000000"; return o; }, true},
    {"a process id used again", reusedProcessId, true},
};

TEST_P(RecoveryOwners, OnlyTheCopiesOfInstancesThatNoLongerRunAreFound) {
    Store store(folder.string());
    const Owner owner = GetParam().owner();
    ASSERT_TRUE(store.save("other", recordOf(ListKind::Alternatives, owner), listBytes()));
    const std::vector<FoundCopy> found = store.findLost();
    if (zombiePid) {
        ::waitpid(zombiePid, nullptr, 0);
        zombiePid = 0;
    }
    if (!GetParam().offered) {
        EXPECT_TRUE(found.empty());
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(found[0].whole());
    EXPECT_EQ(*found[0].bytes, listBytes());
    EXPECT_EQ(found[0].record->kind, ListKind::Alternatives);
    store.discard(found[0]);
    EXPECT_TRUE(names().empty());
}

INSTANTIATE_TEST_SUITE_P(Owners, RecoveryOwners, ::testing::ValuesIn(kOwnerCases),
                         [](const ::testing::TestParamInfo<OwnerCase>& info) {
                             // Blanks are dropped and the index is added: "another boot" becomes
                             // "anotherboot_3".
                             return qvtest::paramName(info.param.name, info.index);
                         });

// Damage done to a lost copy after it was written: it is found, reported as
// damaged, never read half, and left where it is.
struct DamageCase {
    const char* name;
    // Gets the path of the record and that of the copy, and changes one of them on disk.
    std::function<void(const fs::path& record, const fs::path& copy)> damage;
    // False for the two cases that damage the record itself; in the others the record can still
    // say what was lost.
    bool recordReadable;
};

const DamageCase kDamageCases[] = {
    {"copy cut off", [](const fs::path&, const fs::path& copy) { fs::resize_file(copy, fs::file_size(copy) - 9); },
     true},
    {"copy cut off at a line end",
     [](const fs::path&, const fs::path& copy) {
         // Cuts right after the first line end, so what is left still consists of whole lines. Its
         // form gives no hint of the loss; the size and checksum in the record do.
         const std::string bytes = readBytes(copy);
         writeBytes(copy, bytes.substr(0, bytes.find("\r\n") + 2));
     },
     true},
    {"copy not a list",
     [](const fs::path&, const fs::path& copy) {
         std::string bytes = readBytes(copy);
         // One byte is changed and the length stays the same, so comparing sizes would not notice
         // it.
         bytes[3] = '\x01';
         writeBytes(copy, bytes);
     },
     true},
    {"copy missing", [](const fs::path&, const fs::path& copy) { fs::remove(copy); }, true},
    {"copy unreadable", [](const fs::path&, const fs::path& copy) { fs::remove(copy); fs::create_directory(copy); },
     true},
    {"record cut off",
     [](const fs::path& record, const fs::path&) { fs::resize_file(record, fs::file_size(record) - 4); }, false},
    {"record not a record", [](const fs::path& record, const fs::path&) { writeBytes(record, "Цена\r\n"_cp); },
     false},
};

class RecoveryDamage : public RecoveryFolder, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(RecoveryDamage, ADamagedCopyIsReportedAndLeftWhereItIs) {
    Store store(folder.string());
    ASSERT_TRUE(store.save("lost", recordOf(ListKind::Criteria, lostOwner(), "/x/a.dmf"), listBytes()));
    // Read before the damage, because the copy's name is in the record and two of the cases make
    // that unreadable.
    const auto record = parseRecord(readBytes(recordPath("lost", "criteria")));
    ASSERT_TRUE(record);
    GetParam().damage(recordPath("lost", "criteria"), folder / record->copyName);
    // Taken after the damage and before the search, so the comparison at the end shows that
    // looking for copies neither deletes nor renames anything.
    const std::vector<std::string> before = names();

    const std::vector<FoundCopy> found = store.findLost();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].whole());
    EXPECT_FALSE(found[0].bytes);
    // The record's file name is known even when its content cannot be parsed, so there is still
    // something to report.
    EXPECT_EQ(found[0].recordName, "lost-criteria.rec");
    EXPECT_EQ(found[0].record.has_value(), GetParam().recordReadable);
    EXPECT_EQ(names(), before);
}

INSTANTIATE_TEST_SUITE_P(Damage, RecoveryDamage, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             return qvtest::paramName(info.param.name, info.index);
                         });

TEST_F(RecoveryFolder, TheWriterQueuesOnlyTheLatestRequestAndRemovesOnRequest) {
    Store store(folder.string());
    // Declared outside the block because the writer's callback refers to it until the writer has
    // ended.
    std::vector<bool> results;
    {
        Writer writer(store, "w", [&](ListKind, bool ok) { results.push_back(ok); });
        // The second request for the criteria supersedes the first, while the alternatives wait in
        // their own right: a newer request replaces an older one of the same kind and no other.
        writer.save(recordOf(ListKind::Criteria, lostOwner()), listBytes("один"));
        writer.save(recordOf(ListKind::Criteria, lostOwner()), listBytes("два"));
        writer.save(recordOf(ListKind::Alternatives, lostOwner()), listBytes("три"));
        // Without this wait the search could look at the folder before the queued copies are
        // written.
        writer.waitIdle();
        const std::vector<FoundCopy> found = store.findLost();
        ASSERT_EQ(found.size(), 2u);
        for (const FoundCopy& copy : found)
            EXPECT_EQ(*copy.bytes, copy.record->kind == ListKind::Criteria ? listBytes("два") : listBytes("три"));
        // Nobody waits for these two removals here; the empty folder after the block shows that
        // the writer's destructor lets them finish.
        writer.remove(ListKind::Criteria);
        writer.remove(ListKind::Alternatives);
    }  // ends after what waits
    EXPECT_TRUE(names().empty());
    // Checks the outcomes but not how many there are, since the first request may or may not have
    // been started before the second replaced it.
    for (bool ok : results) EXPECT_TRUE(ok);
}

// A writer killed between writing a temporary file and renaming it (the
// copy's, or the record's after the copy's): the copy before is found whole.
class RecoveryKilledWriter : public RecoveryFolder, public ::testing::WithParamInterface<int> {};

// The writer runs as a separate program that saves once, starts a second save and stops before a
// chosen rename. The test waits for its word on a pipe, kills it and searches the folder it left.
TEST_P(RecoveryKilledWriter, ThePreviousCopyIsFoundWhole) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        // Passed on the command line: 1 stops before the rename of the copy, 2 before that of the
        // record.
        const std::string pause = std::to_string(GetParam());
        ::execl(RECOVERY_WRITER_CHILD, RECOVERY_WRITER_CHILD, folder.c_str(), pause.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    std::string said;
    char buffer[64];
    // One read may bring just part of the text, so the pieces are gathered until "paused" appears.
    // The parent's own write end is closed by now; otherwise a child that died early would give no
    // end of file and the read would block for good.
    for (ssize_t n; said.find("paused") == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // "first" must come before "paused": it shows that the first save was finished when the second
    // was stopped.
    ASSERT_NE(said.find("first\npaused"), std::string::npos) << said;
    // Makes sure that the kill ended the child; a failed exec, for one, would have exited with
    // 127.
    ASSERT_TRUE(WIFSIGNALED(status));

    // What the second write left behind is there, and changes nothing.
    EXPECT_GT(names().size(), 2u) << ::testing::PrintToString(names());
    const std::vector<FoundCopy> found = Store(folder.string()).findLost();
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(found[0].whole());
    // Content and time stamp are both those of the first save, so record and copy still belong
    // together at either stopping point.
    EXPECT_EQ(*found[0].bytes, "first\r\n\tvalue\r\n");
    EXPECT_EQ(found[0].record->changedMs, 1);
}

INSTANTIATE_TEST_SUITE_P(Renames, RecoveryKilledWriter, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("BeforeTheCopysRename")
                                                    : std::string("BeforeTheRecordsRename");
                         });

// ---- when copies are written -------------------------------------------------------------------

// A user's changes at fixed intervals for a while, then quiet: the copies
// the schedule asks for, on a clock the test turns.
struct ScheduleCase {
    const char* name;
    std::int64_t everyMs;  // between changes
    std::int64_t forMs;    // how long the changes go on
};

class RecoverySchedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(RecoverySchedule, ACopyIsNeverOlderThanPromised) {
    const ScheduleCase& c = GetParam();
    const std::int64_t start = 50'000;  // long after anything before
    CopySchedule schedule;
    std::vector<std::int64_t> changes, copies;
    for (std::int64_t t = start; t <= start + c.forMs + 5'000; ++t) {
        if (const auto due = schedule.due(); due && *due <= t) {
            schedule.copied(t);
            copies.push_back(t);
        }
        if (t <= start + c.forMs && (t - start) % c.everyMs == 0) {
            changes.push_back(t);
            schedule.changed(t);
        }
    }
    ASSERT_FALSE(copies.empty());
    // The first change after the pause is copied within a second.
    EXPECT_LE(copies.front() - changes.front(), CopySchedule::kDelayMs);
    // While the changes go on, copies come at least every three seconds.
    for (std::size_t i = 1; i < copies.size(); ++i)
        if (copies[i - 1] < changes.back()) EXPECT_LE(copies[i] - copies[i - 1], CopySchedule::kLongestDelayMs) << i;
    // Every change is in a copy within three seconds, the last within one.
    for (const std::int64_t change : changes) {
        const auto copy = std::lower_bound(copies.begin(), copies.end(), change + 1);
        ASSERT_NE(copy, copies.end()) << change;
        EXPECT_LE(*copy - change, CopySchedule::kLongestDelayMs) << change;
    }
    EXPECT_LE(copies.back() - changes.back(), CopySchedule::kDelayMs);
    EXPECT_GT(copies.back(), changes.back());
    // And no more often than needed: at most one copy a second.
    for (std::size_t i = 1; i < copies.size(); ++i) EXPECT_GE(copies[i] - copies[i - 1], 500) << i;
}

const ScheduleCase kScheduleCases[] = {
    {"steady typing every 0.6 s", 600, 10'000},
    {"fast typing every 0.1 s", 100, 10'000},
    {"a change every 0.9 s", 900, 8'000},
    {"a change every 1.5 s", 1'500, 9'000},
    {"one change", 1'000'000, 0},
};

INSTANTIATE_TEST_SUITE_P(Bursts, RecoverySchedule, ::testing::ValuesIn(kScheduleCases),
                         [](const ::testing::TestParamInfo<ScheduleCase>& info) {
                             return qvtest::paramName(info.param.name, info.index);
                         });

// ---- what a killed save leaves beside its list ---------------------------------------------------

TEST_F(RecoveryFolder, TheTemporaryFileOfASaveIsNotedWhileItExists) {
    fs::create_directories(root / "lists");
    const std::string list = (root / "lists" / "p.dmf").string();
    Store store(folder.string());
    std::vector<std::string> noted;
    qv::TemporaryFileWatch watch;
    watch.coming = [&](const std::string& temporary) {
        EXPECT_FALSE(fs::exists(temporary));
        noted.push_back(store.noteTemporary("me", currentOwner(), temporary));
        EXPECT_FALSE(noted.back().empty());
    };
    watch.gone = [&](const std::string& temporary) {
        EXPECT_FALSE(fs::exists(temporary));
        store.dropNote(noted.back());
    };
    ASSERT_TRUE(qv::writeFileReplacing(list, "Цена\r\n"_cp, &watch));
    EXPECT_EQ(noted.size(), 1u);
    EXPECT_EQ(readBytes(list), "Цена\r\n"_cp);
    EXPECT_TRUE(names().empty()) << ::testing::PrintToString(names());
}

TEST_F(RecoveryFolder, TheNextStartRemovesTheTemporaryFilesOfInstancesNoLongerRunningAndNothingElse) {
    fs::create_directories(root / "lists");
    const fs::path lost = root / "lists" / ".~p.dmf.123.tmp";
    const fs::path running = root / "lists" / ".~q.dmf.456.tmp";
    const fs::path notTemporary = root / "lists" / "r.dmf";
    const fs::path aFolder = root / "lists" / ".~s.dmf.789.tmp";
    for (const fs::path& p : {lost, running, notTemporary}) writeBytes(p, "half a list");
    fs::create_directory(aFolder);
    Store store(folder.string());
    EXPECT_FALSE(store.noteTemporary("gone", lostOwner(), lost.string()).empty());
    EXPECT_FALSE(store.noteTemporary("here", currentOwner(), running.string()).empty());
    // A note may name only a temporary file of a save: anything else stays.
    EXPECT_FALSE(store.noteTemporary("gone", lostOwner(), notTemporary.string()).empty());
    EXPECT_FALSE(store.noteTemporary("gone", lostOwner(), aFolder.string()).empty());
    writeBytes(folder / "damaged-temporary-1.note", "Quorvane temporary file 1\npid 1\n");

    EXPECT_EQ(store.removeLeftovers(), 1);
    EXPECT_FALSE(fs::exists(lost));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(notTemporary));
    EXPECT_TRUE(fs::exists(aFolder));
    // Only the running instance's note is left; it is no copy to offer.
    ASSERT_EQ(names().size(), 1u);
    EXPECT_EQ(names()[0].rfind("here-temporary-", 0), 0u) << names()[0];
    EXPECT_TRUE(store.findLost().empty());
}

TEST_F(RecoveryFolder, ACopyEqualToItsFileIsRemovedAndNotOffered) {
    fs::create_directories(root / "lists");
    const std::string same = (root / "lists" / "same.dmf").string();
    const std::string other = (root / "lists" / "other.dma").string();
    writeBytes(same, listBytes());
    writeBytes(other, listBytes("Дорого"));
    Store store(folder.string());
    ASSERT_TRUE(store.save("lost", recordOf(ListKind::Criteria, lostOwner(), same), listBytes()));
    ASSERT_TRUE(store.save("lost", recordOf(ListKind::Alternatives, lostOwner(), other), listBytes()));
    const std::vector<FoundCopy> found = store.findLost();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].record->kind, ListKind::Alternatives);
    for (const std::string& name : names()) EXPECT_EQ(name.find("lost-criteria"), std::string::npos) << name;
}

}  // namespace
