// Saving and opening through the menu, the button and the real file dialogs
// where the file system does not cooperate. The tests run as root, who may
// write read-only folders and read mode-000 files, so every fault here is one
// that root meets too: a path below a regular file, a missing or vanished
// folder, a folder as the target, a folder or file nobody may change, a disk
// that fills up halfway, a device that is always full, a file whose reads
// fail, a pipe, a 50 MB binary. Each gets its message; the list in memory,
// the file on disk and the marks stay as they were.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

#include <csignal>
#include <functional>
#include <optional>
#include <random>

#include "editors_fixture.h"

namespace qvtest {
namespace {

// Makes a file or folder immutable while it lives: then not even root may
// change it or create anything in it. Not every file system has the flag.
class Immutable {
public:
    explicit Immutable(const QString& path) : path_(QFile::encodeName(path).toStdString()) { ok_ = setFlag(true); }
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
    std::string path_;
    bool ok_ = false;
};

// Files of this process may not grow past `bytes` while it lives: the disk
// is full for every write that needs more. The signal that would end the
// process is ignored, so the write fails as on a full disk.
class DiskFullAt {
public:
    explicit DiskFullAt(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~DiskFullAt() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// ---- saving ------------------------------------------------------------------------

enum class Target { Criteria, Alternatives, Report };

std::string targetName(Target t) {
    switch (t) {
    case Target::Criteria: return "Criteria";
    case Target::Alternatives: return "Alternatives";
    case Target::Report: break;
    }
    return "Report";
}

struct SaveFault {
    const char* name;
    // Prepares the test's folder; returns the name to type (the default
    // extension is appended to a name without one).
    std::function<QString(const QString& dir, const char* ext)> prepare;
    // Runs while the name is being confirmed, right before the dialog closes.
    std::function<void(const QString& dir)> atConfirmation = {};
    bool fullDisk = false;
};

// The save commands of the two lists and the report, through their menu
// item or button and their dialog.
class Saving : public EditorsTest {
protected:
    void setUpFor(Target t) {
        target_ = t;
        // Lists long enough that a full disk stops the write partway.
        for (int k = 0; k < 40; ++k) {
            qv::Node* c = addCriterion(("Критерий " + std::to_string(k)).c_str(), "50");
            addValue(c, "Низкое", "1");
            addValue(c, "Высокое", "100");
            addAlternative(("Альтернатива " + std::to_string(k)).c_str());
        }
        form->MarkUnsaved(form->StatusBar1);
        form->MarkUnsaved(form->StatusBar2);
    }

    Target target() const { return target_; }
    const char* ext() const {
        return target() == Target::Criteria ? "dmf" : target() == Target::Alternatives ? "dma" : "txt";
    }

    // Runs the save command of the target and answers its dialog with
    // `name`; `atConfirmation` runs right before the dialog is confirmed,
    // and with `fullDisk` the disk is full while the file is written.
    // Returns what the modal windows showed.
    std::vector<SeenModal> save(const QString& name, bool expectMessage,
                                const std::function<void()>& atConfirmation = {}, bool fullDisk = false) {
        ModalScript script;
        script.then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!edit) {
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                return;
            }
            edit->setText(name);
            if (atConfirmation) atConfirmation();
            std::optional<DiskFullAt> full;
            if (fullDisk) full.emplace(64);
            static_cast<QDialog*>(dialog)->accept();
        });
        // Saving over an existing file asks first; these tests mean to.
        const QString typed = QFileInfo(name).fileName().contains(QLatin1Char('.'))
                                  ? name
                                  : name + QLatin1Char('.') + QString::fromLatin1(ext());
        const bool replaces = QFileInfo(typed).exists() && !QFileInfo(typed).isDir();
        if (replaces) script.then(pressButton(QMessageBox::Yes));
        if (expectMessage) script.then(pressOk());
        const auto start = [&] {
            if (target() == Target::Report) {
                QTest::mouseClick(form->Button9, Qt::LeftButton);
                return;
            }
            QAction* item = target() == Target::Criteria ? form->N5 : form->N6;
            QMenuBar* bar = form->MainMenu1;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->N1->menuAction()).center());
            EXPECT_TRUE(QTest::qWaitFor([&] { return form->N1->isVisible(); }));
            QTest::mouseClick(form->N1, Qt::LeftButton, {}, form->N1->actionGeometry(item).center());
        };
        if (target() == Target::Report) showPage("TabSheet3");
        script.run(start);
        EXPECT_TRUE(script.complete());
        std::vector<SeenModal> seen = script.seen();
        if (replaces && seen.size() > 1) seen.erase(seen.begin() + 1);  // the replace question
        return seen;
    }

    std::string expectedMessage() const {
        switch (target()) {
        case Target::Criteria: return "Ошибка.\nСписок критериев не может быть сохранён.";
        case Target::Alternatives: return "Ошибка.\nСписок альтернатив не может быть сохранён.";
        case Target::Report: break;
        }
        return "Ошибка.\nДанные не могут быть сохранены.";
    }

    // The mark that a successful save clears or sets.
    bool markShowsSaved() const {
        switch (target()) {
        case Target::Criteria: return form->StatusBar1->PanelText(1).empty();
        case Target::Alternatives: return form->StatusBar2->PanelText(1).empty();
        case Target::Report: break;
        }
        return !form->StaticText1->Text().empty();
    }

    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }

private:
    Target target_ = Target::Criteria;
};

class SaveFaults : public Saving, public ::testing::WithParamInterface<std::tuple<Target, SaveFault>> {
protected:
    void SetUp() override {
        Saving::SetUp();
        setUpFor(std::get<0>(GetParam()));
    }
};

TEST_P(SaveFaults, ShowsTheMessageKeepsTheOldFileAndTheMarkAndGoesOn) {
    const SaveFault& fault = std::get<1>(GetParam());
    const QString name = fault.prepare(dir.path(), ext());
    const QString existing = path(QStringLiteral("out.") + ext());
    const bool hadFile = QFileInfo(existing).isFile();
    const std::string oldBytes = hadFile ? readBytes(existing) : std::string();
    const QStringList before = entries();
    const std::string criteriaBefore = outline(criteria());
    const std::string alternativesBefore = outline(alternatives());

    const auto seen =
        save(name, true, fault.atConfirmation ? [&] { fault.atConfirmation(dir.path()); } : std::function<void()>(),
             fault.fullDisk);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].objectName, "MessageBox");
    EXPECT_EQ(seen[1].title, "Quorvane");
    EXPECT_EQ(seen[1].textUtf8(), expectedMessage());
    EXPECT_FALSE(markShowsSaved());
    EXPECT_EQ(contextLine("StatusBar1"), "");
    if (hadFile) EXPECT_EQ(readBytes(existing), oldBytes) << "the file there is left as it was";
    if (!fault.atConfirmation) EXPECT_EQ(entries(), before) << "nothing is left behind";
    struct stat device{};
    EXPECT_TRUE(::lstat("/dev/full", &device) == 0 && S_ISCHR(device.st_mode)) << "/dev/full is still the device";
    EXPECT_EQ(outline(criteria()), criteriaBefore);
    EXPECT_EQ(outline(alternatives()), alternativesBefore);

    // The program goes on: the same command saves where it can.
    const auto retried = save(path(QStringLiteral("fine")), false);
    ASSERT_EQ(retried.size(), 1u);
    EXPECT_TRUE(markShowsSaved());
    EXPECT_FALSE(readBytes(path(QStringLiteral("fine.") + ext())).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaults,
    ::testing::Combine(
        ::testing::Values(Target::Criteria, Target::Alternatives, Target::Report),
        ::testing::Values(
            SaveFault{"BelowARegularFile",
                      [](const QString& d, const char*) {
                          QFile f(d + "/plain.txt");
                          f.open(QIODevice::WriteOnly);
                          f.write("x");
                          return d + "/plain.txt/out";
                      }},
            SaveFault{"MissingFolder", [](const QString& d, const char*) { return d + "/no/such/folder/out"; }},
            SaveFault{"FolderRemovedWhileTheDialogWasOpen",
                      [](const QString& d, const char*) {
                          QDir(d).mkdir("gone");
                          return d + "/gone/out";
                      },
                      [](const QString& d) { QDir(d).rmdir("gone"); }},
            // The default extension makes the typed name that of a folder.
            SaveFault{"AFolder",
                      [](const QString& d, const char* ext) {
                          QDir(d).mkdir(QStringLiteral("out.") + ext);
                          return d + "/out";
                      }},
            SaveFault{"AFullDisk",
                      [](const QString& d, const char* ext) {
                          QFile f(d + "/out." + ext);
                          f.open(QIODevice::WriteOnly);
                          f.write("old\r\n");
                          return d + "/out";
                      },
                      {},
                      true},
            // A link to the device whose every write fails as on a full disk.
            SaveFault{"ALinkToAFullDevice",
                      [](const QString& d, const char* ext) {
                          QFile::link(QStringLiteral("/dev/full"), d + "/out." + ext);
                          return d + "/out";
                      }})),
    [](const auto& info) { return targetName(std::get<0>(info.param)) + std::get<1>(info.param).name; });

// Folders and files that not even root may change.
class SavingIntoLockedPlaces : public Saving, public ::testing::WithParamInterface<Target> {
protected:
    void SetUp() override {
        Saving::SetUp();
        setUpFor(GetParam());
    }
};

TEST_P(SavingIntoLockedPlaces, ShowsTheMessageAndKeepsTheMark) {
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    {
        QFile f(path(QStringLiteral("out.") + ext()));
        f.open(QIODevice::WriteOnly);
        f.write("old\r\n");
    }
    const Immutable folder(path(QStringLiteral("locked")));
    const Immutable file(path(QStringLiteral("out.") + ext()));
    if (!folder.ok() || !file.ok()) GTEST_SKIP() << "the file system has no immutable flag";
    for (const QString& name : {path(QStringLiteral("locked/out")), path(QStringLiteral("out"))}) {
        const auto seen = save(name, true);
        ASSERT_EQ(seen.size(), 2u) << name.toStdString();
        EXPECT_EQ(seen[1].textUtf8(), expectedMessage());
        EXPECT_FALSE(markShowsSaved());
    }
    EXPECT_TRUE(QDir(path(QStringLiteral("locked"))).isEmpty());
    EXPECT_EQ(readBytes(path(QStringLiteral("out.") + ext())), "old\r\n");
}

INSTANTIATE_TEST_SUITE_P(Targets, SavingIntoLockedPlaces,
                         ::testing::Values(Target::Criteria, Target::Alternatives, Target::Report),
                         [](const auto& info) { return targetName(info.param); });

// ---- opening -------------------------------------------------------------------------

struct OpenFault {
    const char* name;
    // Prepares the test's folder; returns the name to type.
    std::function<QString(const QString& dir, const char* ext)> prepare;
    std::function<void(const QString& dir, const char* ext)> atConfirmation = {};
    // Its text is not like a list's: the user is asked and opens it anyway.
    bool notAList = false;
};

// A binary file of 50 MB: `start`, then random bytes other than those in
// `excluded`.
void writeBinary(const QString& file, const std::string& start, const std::string& excluded) {
    std::mt19937 rng(7);
    std::string bytes(50u << 20, '\0');
    for (std::size_t k = start.size(); k < bytes.size(); ++k) {
        char b;
        do b = static_cast<char>(rng() & 0xFF);
        while (excluded.find(b) != std::string::npos);
        bytes[k] = b;
    }
    bytes.replace(0, start.size(), start);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class OpenFaults : public EditorsTest, public ::testing::WithParamInterface<std::tuple<bool, OpenFault>> {
protected:
    bool alternativesList() const { return std::get<0>(GetParam()); }
    const char* ext() const { return alternativesList() ? "dma" : "dmf"; }
};

TEST_P(OpenFaults, ShowsTheMessageAndKeepsTheListTheMarkAndThePage) {
    const OpenFault& fault = std::get<1>(GetParam());
    addCriterion("Цена", "50", "x");
    addValue(addCriterion("Цвет", "10"), "Красный", "5");
    addAlternative("Дом");
    // The criteria list has unsaved changes, the alternatives list has none:
    // after the failure each mark still says so.
    form->MarkUnsaved(form->StatusBar1);
    showPage("TabSheet3");
    setCompletionMarks();
    const std::string criteriaBefore = outline(criteria());
    const std::string alternativesBefore = outline(alternatives());
    const QString name = fault.prepare(dir.path(), ext());

    ModalScript script;
    // Opening over the criteria list's unsaved changes asks first: "Нет".
    if (!alternativesList()) script.then(pressButton(QMessageBox::No));
    script.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit) {
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            return;
        }
        edit->setText(name);
        if (fault.atConfirmation) fault.atConfirmation(dir.path(), ext());
        static_cast<QDialog*>(dialog)->accept();
    });
    if (fault.notAList) script.then(pressButton(QMessageBox::Yes));
    script.then(pressOk());
    QAction* item = alternativesList() ? form->N3 : form->N2;
    QMenuBar* bar = form->MainMenu1;
    script.run([&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form->N1->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->N1->isVisible(); }));
        QTest::mouseClick(form->N1, Qt::LeftButton, {}, form->N1->actionGeometry(item).center());
    });
    EXPECT_TRUE(script.complete());
    const std::size_t q = alternativesList() ? 0 : 1;
    const std::size_t asked = fault.notAList ? 1 : 0;
    ASSERT_EQ(script.seen().size(), 2u + q + asked);
    EXPECT_EQ(script.seen()[q].objectName, alternativesList() ? "OpenDialog2" : "OpenDialog1");
    EXPECT_EQ(script.seen()[q + 1 + asked].objectName, "MessageBox");
    EXPECT_EQ(script.seen()[q + 1 + asked].textUtf8(), alternativesList() ? "Ошибка.\nСписок альтернатив не может быть открыт."
                                                              : "Ошибка.\nСписок критериев не может быть открыт.");
    EXPECT_EQ(outline(criteria()), criteriaBefore);
    EXPECT_EQ(outline(alternatives()), alternativesBefore);
    EXPECT_TRUE(unsaved("StatusBar1"));
    EXPECT_FALSE(unsaved("StatusBar2"));
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet3);
    EXPECT_EQ(completionMarks(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OpenFaults,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(
            // Listed by the dialog, gone when it is read.
            OpenFault{"FileThatVanishes",
                      [](const QString& d, const char* ext) {
                          QFile f(d + "/list." + ext);
                          f.open(QIODevice::WriteOnly);
                          f.write("A\r\n");
                          return d + "/list." + ext;
                      },
                      [](const QString& d, const char* ext) { QFile::remove(d + "/list." + ext); }},
            // A regular file whose every read fails with an I/O error.
            OpenFault{"FileWhoseReadsFail", [](const QString&, const char*) { return QStringLiteral("/proc/self/mem"); }},
            // The default extension makes the typed name that of a folder.
            OpenFault{"AFolder",
                      [](const QString& d, const char* ext) {
                          QDir(d).mkdir(QStringLiteral("list.") + ext);
                          return d + "/list";
                      }},
            OpenFault{"BelowARegularFile",
                      [](const QString& d, const char* ext) {
                          QFile f(d + "/plain.txt");
                          f.open(QIODevice::WriteOnly);
                          f.write("x");
                          return d + "/plain.txt/list." + ext;
                      }},
            // A pipe nobody writes: waiting for it would hang the window.
            OpenFault{"APipe",
                      [](const QString& d, const char* ext) {
                          const QString p = d + "/pipe." + ext;
                          ::mkfifo(QFile::encodeName(p).constData(), 0666);
                          return p;
                      }},
            // Without zero bytes: lines of random bytes, one of which soon
            // starts two levels deeper than the line before.
            OpenFault{"ABinaryOf50MB",
                      [](const QString& d, const char* ext) {
                          writeBinary(d + "/binary." + ext, "", std::string(1, '\0'));
                          return d + "/binary." + ext;
                      }, {}, true})),
        [](const auto& info) {
            return std::string(std::get<0>(info.param) ? "Alternatives" : "Criteria") + std::get<1>(info.param).name;
        });

// Binaries whose bytes the reading rules take as a list: it replaces the
// list like any list file, its page shows it at once, and the view shows at
// most 4,096 characters of a line.
struct OpenedBinary {
    const char* name;
    std::string start;
    std::string excluded;
    std::size_t nodes;  // 0: many
};

class OpeningABinary : public EditorsTest, public ::testing::WithParamInterface<OpenedBinary> {};

TEST_P(OpeningABinary, GivesTheListItsBytesMakeAndTheWindowGoesOn) {
    addCriterion("Цена", "50", "x");
    form->MarkUnsaved(form->StatusBar1);
    const QString file = path(QStringLiteral("binary.dmf"));
    writeBinary(file, GetParam().start, GetParam().excluded);
    // Unsaved changes: "Нет"; not like a list: open it all the same, "Да".
    chooseFileMenu(form->N2, [&](ModalScript& s) {
        s.then(pressButton(QMessageBox::No)).then(typeFileName(file)).then(pressButton(QMessageBox::Yes));
    });
    if (GetParam().nodes)
        EXPECT_EQ(criteria().nodeCount(), GetParam().nodes);
    else
        EXPECT_GT(criteria().nodeCount(), 100000u);
    EXPECT_FALSE(unsaved("StatusBar1"));
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
    form->grab();  // paints the tree

    std::size_t longest = 0;
    for (const qv::Node* n = criteria().first(); n; n = criteria().next(n)) longest = std::max(longest, n->text().size());
    const QString shown = form->TreeView1->model()->index(0, 0).data().toString();
    if (criteria().first()->text().size() > 4096) {
        EXPECT_EQ(shown.size(), 4097);
        EXPECT_EQ(shown.back(), QChar(0x2026));
    }
    EXPECT_LE(form->TreeView1->header()->sectionSize(0), 16 + 4097 * 20) << "no wider than the text shown";

    // The user goes on: selecting the node and turning the page, which the
    // check refuses with at most a bounded number of boxes, each cut short.
    clickNode("TreeView1", criteria().first());
    ModalScript script;
    for (int k = 0; k < 100; ++k) script.then(pressOk());
    script.run([&] { form->PageControl1->setCurrentWidget(form->TabSheet2); });
    ASSERT_FALSE(script.seen().empty());
    for (const SeenModal& s : script.seen()) EXPECT_LE(s.text.size(), 4097);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet1);
}

INSTANTIATE_TEST_SUITE_P(Binaries, OpeningABinary,
                         ::testing::Values(
                             // A program: its text ends at the first zero byte of its header.
                             OpenedBinary{"Program", std::string("\x7F" "ELF\x02\x01\x01\0", 8), "", 1},
                             // Without zero bytes and TABs every line is a criterion.
                             OpenedBinary{"WithoutZeroBytesOrTabs", "", std::string("\0\t", 2), 0},
                             // Without line ends either: one node of 50 MB.
                             OpenedBinary{"OneLine", "", std::string("\0\t\r\n", 4), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvtest
