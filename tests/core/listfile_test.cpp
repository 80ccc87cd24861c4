/*
 * Writes trees to list files in a scratch directory, reads them back, and compares raw bytes and
 * preorder listings. The fixture gives a test its own directory, so counting that directory's
 * entries shows whether a save left something behind. Parsing is also driven straight from byte
 * strings, without a file. The failure tests first put something into the tree or the target, then
 * check that a refused read or write left it as it was.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "file_helpers.h"
#include "files/listfile.h"
#include "model/layout.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;
namespace fs = std::filesystem;
using qvtest::preorder;
using qvtest::readBytes;
using qvtest::writeBytes;

namespace {

class ListFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's directory.
        dir = fs::temp_directory_path() / ("qv-listfile-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier process with the same id would upset the entry counts, so they
        // go first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(ListFiles, WritesOneLinePerNodeWithTabsAndCrLfInCp1251) {
    Tree t;
    Node* c = t.addRoot(withImportance("Цвет"_cp, "5"));
    t.addChild(c, withPreference("Красный"_cp, "5"));
    t.addChild(c, withPreference("Синий"_cp, "100"));
    t.addRoot(withFunction(withImportance("Цена"_cp, "7"), "x/10"));
    const fs::path f = dir / "c.dmf";
    ASSERT_TRUE(writeListFile(f.string(), t));
    // Names are padded to 45 bytes before the semicolon: 4 letters take 41 blanks, 7 letters take
    // 38. The count holds in Cp1251, where a letter is one byte. A preference of 5 gets one
    // trailing blank, while an importance is padded only when a function follows it.
    const std::string expected = "Цвет"_cp + std::string(41, ' ') + ";Важн.:5\r\n"_cp + "\tКрасный"_cp +
                                 std::string(38, ' ') + ";Предп.:5 \r\n"_cp + "\tСиний"_cp + std::string(40, ' ') +
                                 ";Предп.:100\r\n"_cp + "Цена"_cp + std::string(41, ' ') + ";Важн.:7  ;x/10\r\n"_cp;
    EXPECT_EQ(readBytes(f), expected);

    Tree back;
    ASSERT_TRUE(readListFile(f.string(), back));
    EXPECT_EQ(preorder(back), preorder(t));
}

TEST_F(ListFiles, EmptyListIsAnEmptyFileBothWays) {
    Tree t;
    const fs::path f = dir / "e.dmf";
    ASSERT_TRUE(writeListFile(f.string(), t));
    EXPECT_EQ(fs::file_size(f), 0u);
    // The tree is filled first to show that reading an empty file clears it instead of leaving the
    // old node.
    t.addRoot("old");
    ASSERT_TRUE(readListFile(f.string(), t));
    EXPECT_TRUE(t.empty());
}

struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> nodes;  // '>' per level
};

class ListFileParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ListFileParsing, GivesTheTree) {
    Tree t;
    ASSERT_TRUE(parseListFile(GetParam().bytes, t));
    EXPECT_EQ(preorder(t), GetParam().nodes);
}

// Leading tabs give a line's level, except that the first line is a root whatever its tabs. In
// "A\n\rB" the LF ends A and the lone CR ends an empty line, hence the empty node between A and B.
// The zero-byte case passes a length, since a plain literal would stop at the zero.
INSTANTIATE_TEST_SUITE_P(
    LineEndsAndDepths, ListFileParsing,
    ::testing::Values(
        ParseCase{"CrLf", "A\r\n\ta\r\nB\r\n", {"A", ">a", "B"}},
        ParseCase{"LfOnly", "A\n\ta\nB\n", {"A", ">a", "B"}},
        ParseCase{"CrOnly", "A\r\ta\rB\r", {"A", ">a", "B"}},
        ParseCase{"NoLastTerminator", "A\r\n\ta", {"A", ">a"}},
        ParseCase{"EmptyLinesAreNodes", "A\r\n\r\n", {"A", ""}},
        ParseCase{"LfCrIsTwoLineEnds", "A\n\rB", {"A", "", "B"}},
        ParseCase{"FirstLineWithTabIsARoot", "\tA\r\n\tB\r\n\t\tb\r\n", {"A", ">B", ">>b"}},
        ParseCase{"ShallowerLineClimbs", "A\n\ta\n\t\tx\nB\n\tb\n", {"A", ">a", ">>x", "B", ">b"}},
        ParseCase{"ZeroByteEndsTheText", std::string("A\r\nB\0C\r\nD", 8), {"A", "B"}},
        ParseCase{"LeadingBlanksBelongToTheText", "A\r\n  B\r\n\t  b \r\n", {"A", "  B", ">  b "}},
        ParseCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListFiles, ALineTooDeepLeavesTheListAsItWas) {
    const fs::path f = dir / "deep.dmf";
    // b has two tabs right after a root, so there is no node at level 1 to hang it on.
    writeBytes(f, "A\r\n\t\tb\r\n");
    Tree t;
    t.addRoot("mine");
    EXPECT_FALSE(readListFile(f.string(), t));
    EXPECT_EQ(preorder(t), std::vector<std::string>{"mine"});
}

TEST_F(ListFiles, UnreadableTargetsFailAndKeepTheList) {
    Tree t;
    t.addRoot("mine");
    writeBytes(dir / "file", "x");
    fs::create_directory(dir / "folder");
    for (const fs::path& p : {dir / "missing.dmf", dir / "folder", dir / "file" / "below.dmf"}) {
        EXPECT_FALSE(readListFile(p.string(), t)) << p;
        EXPECT_EQ(preorder(t), std::vector<std::string>{"mine"});
    }
}

TEST_F(ListFiles, NameWithLeadingBlankSurvivesARoundTrip) {
    Tree t;
    Node* a = t.addRoot(" Первая"_cp);
    // 10 characters plus 45 make 55, so this name overruns the 45-byte column and must still come
    // back whole.
    t.addChild(a, "Критерий: "_cp + std::string(45, 'x'));
    t.addRoot("  Вторая"_cp);
    const fs::path f = dir / "a.dma";
    ASSERT_TRUE(writeListFile(f.string(), t));
    Tree back;
    ASSERT_TRUE(readListFile(f.string(), back));
    EXPECT_EQ(preorder(back), preorder(t));
}

TEST_F(ListFiles, SavesThatCannotBeWrittenFailAndKeepTheOldFile) {
    Tree t;
    t.addRoot("new");
    writeBytes(dir / "file", "x");
    fs::create_directory(dir / "folder");
    for (const fs::path& p : {dir / "file" / "below.dmf", dir / "missing" / "x.dmf", dir / "folder"}) {
        EXPECT_FALSE(writeListFile(p.string(), t)) << p;
    }
    EXPECT_EQ(readBytes(dir / "file"), "x");
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST_F(ListFiles, SaveReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    const fs::path f = dir / "c.dmf";
    // Longer than the new content, so overwriting without cutting the file would leave a visible
    // tail.
    writeBytes(f, "old content that is longer\r\n");
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Tree t;
    t.addRoot("new");
    ASSERT_TRUE(writeListFile(f.string(), t));
    EXPECT_EQ(readBytes(f), "new\r\n");
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ListFiles, AWriteThatFailsPartwayKeepsTheOldFile) {
    // A child process with a tiny file-size limit: the write fails halfway,
    // and the file that was there must stay as it was.
    const fs::path f = dir / "c.dmf";
    const std::string old = "old\r\n";
    writeBytes(f, old);
    Tree t;
    // 1000 lines of 102 bytes make 102000 bytes, far above the 4096 the child may write.
    for (int i = 0; i < 1000; ++i) t.addRoot(std::string(100, 'n'));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // With the signal ignored, a write over the limit returns an error instead of killing the
    // child. The limit stays in the child, and _exit skips the fixture's cleanup, which would
    // delete the directory the parent still checks.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ::_exit(writeListFile(f.string(), t) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so this must hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // reported as failed
    EXPECT_EQ(readBytes(f), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}
