// List files and the report where the file system does not cooperate:
// devices, pipes, links, folders that even root cannot write, writes that
// fail partway. The tests run as root, who may write read-only folders and
// read mode-000 files, so every fault here is one that root meets too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "file_helpers.h"
#include "files/listfile.h"
#include "files/report.h"
#include "runtime/text.h"

using namespace qv;
using namespace qv::literals;
namespace fs = std::filesystem;
using qvtest::preorder;
using qvtest::readBytes;
using qvtest::writeBytes;

namespace {

bool isCharacterDevice(const char* path) {
    struct stat st{};
    return ::lstat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

// Makes a file or folder immutable for as long as it lives: then not even
// root may change it or create anything in it. Not every file system has
// the flag.
class Immutable {
public:
    explicit Immutable(const fs::path& p) : path_(p) { ok_ = setFlag(true); }
    ~Immutable() {
        if (ok_) setFlag(false);
    }
    bool ok() const { return ok_; }

private:
    bool setFlag(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    fs::path path_;
    bool ok_ = false;
};

class FileSystemFaults : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-fsfaults-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The names in `dir`, for finding left-over temporary files.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
};

// ---- reading ---------------------------------------------------------------------

struct ReadFault {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;
};

class ReadingFails : public FileSystemFaults, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(ReadingFails, ReportsFailureAndKeepsTheList) {
    const fs::path p = GetParam().make(dir);
    Tree t;
    Node* a = t.addRoot("mine");
    t.addChild(a, "child");
    bool read = true;
    EXPECT_NO_THROW(read = readListFile(p.string(), t)) << p;
    EXPECT_FALSE(read) << p;
    EXPECT_EQ(preorder(t), (std::vector<std::string>{"mine", ">child"}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReadingFails,
    ::testing::Values(
        // A regular file whose every read fails with an I/O error.
        ReadFault{"ReadError", [](const fs::path&) { return fs::path("/proc/self/mem"); }},
        // A pipe nobody writes: waiting for it would hang the window.
        ReadFault{"PipeWithoutWriter",
                  [](const fs::path& d) {
                      const fs::path p = d / "pipe.dmf";
                      ::mkfifo(p.c_str(), 0666);
                      return p;
                  }},
        // A device that never ends.
        ReadFault{"EndlessDevice", [](const fs::path&) { return fs::path("/dev/zero"); }},
        ReadFault{"LinkLoop",
                  [](const fs::path& d) {
                      fs::create_symlink(d / "b.dmf", d / "a.dmf");
                      fs::create_symlink(d / "a.dmf", d / "b.dmf");
                      return d / "a.dmf";
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSystemFaults, AFileIsReadOnlyUpToItsFirstZeroByte) {
    // Two lines, then a hole of 4 GB: the zero bytes of the hole end the
    // text, so the rest is never read into memory.
    const fs::path p = dir / "sparse.dmf";
    writeBytes(p, "A\r\n\tb\r\n");
    fs::resize_file(p, 4ull << 30);
    Tree t;
    t.addRoot("mine");
    ASSERT_TRUE(readListFile(p.string(), t));
    EXPECT_EQ(preorder(t), (std::vector<std::string>{"A", ">b"}));
}

// ---- writing ---------------------------------------------------------------------

// The same faults for the list files and the report, which share the writer.
struct Writer {
    const char* name;
    std::function<bool(const fs::path&)> write;
    std::string bytes;  // what a successful write leaves in the file
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

Writer listWriter() {
    static Tree* tree = [] {
        auto* t = new Tree;
        Node* a = t->addRoot("Цена"_cp);
        for (int k = 0; k < 20; ++k) t->addChild(a, "Значение "_cp + std::to_string(k));
        return t;
    }();
    return {"List", [](const fs::path& p) { return writeListFile(p.string(), *tree); }, formatListFile(*tree)};
}

Writer reportWriter() {
    static Tree* empty = new Tree;
    ReportContent content;
    content.criteria = empty;
    content.alternatives = empty;
    content.date = "07.03.2024";
    content.time = "9:05:01";
    return {"Report", [content](const fs::path& p) { return writeReport(p.string(), content); },
            reportBytes(reportLines(content))};
}

class Writing : public FileSystemFaults, public ::testing::WithParamInterface<Writer> {
protected:
    bool write(const fs::path& p) { return GetParam().write(p); }
};

TEST_P(Writing, IntoAFullDeviceFailsAndLeavesTheDevice) {
    // Every write to /dev/full fails as on a full disk. A link to it must be
    // written through, not have the device replaced by a file.
    fs::create_symlink("/dev/full", dir / "full.txt");
    EXPECT_FALSE(write(dir / "full.txt"));
    EXPECT_TRUE(isCharacterDevice("/dev/full"));
    EXPECT_TRUE(fs::is_symlink(dir / "full.txt"));
    EXPECT_EQ(names(), std::vector<std::string>{"full.txt"}) << "no temporary file is left";
}

TEST_P(Writing, IntoADiscardingDeviceSucceedsAndLeavesTheDevice) {
    fs::create_symlink("/dev/null", dir / "null.txt");
    EXPECT_TRUE(write(dir / "null.txt"));
    EXPECT_TRUE(isCharacterDevice("/dev/null"));
    EXPECT_EQ(names(), std::vector<std::string>{"null.txt"});
}

TEST_P(Writing, IntoAPipeWithoutReaderFailsAtOnce) {
    const fs::path p = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0);
    EXPECT_FALSE(write(p));
    EXPECT_TRUE(fs::is_fifo(p));
}

TEST_P(Writing, ThroughALinkToAFileNotYetThereCreatesThatFile) {
    fs::create_symlink("made.txt", dir / "link.txt");
    ASSERT_TRUE(write(dir / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(readBytes(dir / "made.txt"), GetParam().bytes);
}

TEST_P(Writing, ThroughALinkLoopFails) {
    fs::create_symlink(dir / "b.txt", dir / "a.txt");
    fs::create_symlink(dir / "a.txt", dir / "b.txt");
    EXPECT_FALSE(write(dir / "a.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "a.txt"));
}

TEST_P(Writing, IntoAFolderNobodyMayChangeFails) {
    fs::create_directory(dir / "locked");
    const Immutable locked(dir / "locked");
    if (!locked.ok()) GTEST_SKIP() << "the file system has no immutable flag";
    EXPECT_FALSE(write(dir / "locked" / "out.txt"));
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

TEST_P(Writing, OverAFileNobodyMayChangeFailsAndKeepsIt) {
    writeBytes(dir / "old.txt", "old\r\n");
    {
        const Immutable locked(dir / "old.txt");
        if (!locked.ok()) GTEST_SKIP() << "the file system has no immutable flag";
        EXPECT_FALSE(write(dir / "old.txt"));
    }
    EXPECT_EQ(readBytes(dir / "old.txt"), "old\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
}

TEST_P(Writing, ThatRunsOutOfRoomPartwayKeepsTheOldFile) {
    // A child process whose files may not grow past 64 bytes: the disk is
    // full for it halfway through the write.
    const fs::path p = dir / "old.txt";
    writeBytes(p, "old\r\n");
    ASSERT_GT(GetParam().bytes.size(), 64u);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ::_exit(write(p) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "reported as failed";
    EXPECT_EQ(readBytes(p), "old\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
}

TEST_P(Writing, OverAFileWithTheLongestNameThatRunsOutOfRoomKeepsTheOldFile) {
    // Beside a file with a name of 250 bytes, a temporary name made from it
    // must still fit in a folder, or the write goes in place and a disk
    // that fills up halfway destroys the old file.
    const fs::path p = dir / (std::string(246, 'n') + ".txt");
    writeBytes(p, "old\r\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ::_exit(write(p) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readBytes(p), "old\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{p.filename().string()});
    ASSERT_TRUE(write(p));  // with room, it is replaced
    EXPECT_EQ(readBytes(p), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(ListAndReport, Writing, ::testing::Values(listWriter(), reportWriter()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
