// File dialogs: the folder they open in, and folders whose files must not be
// read (/proc, /dev, pipes) to list them.
#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "gui_helpers.h"
#include "platform/filedialogs.h"

namespace qvtest {
namespace {

// What a shown dialog proposed: its folder and the name in its name field.
struct Proposed {
    QString folder;
    QString name;
    bool complete = false;
};

Proposed shownBy(qv::FileDialog& dialog) {
    ModalScript script;
    script.then(cancelDialog());
    script.run([&] { dialog.Execute(); });
    Proposed p;
    p.complete = script.complete();
    if (!script.seen().empty()) {
        p.folder = QDir(script.seen()[0].directory).absolutePath();
        p.name = script.seen()[0].fileName;
    }
    return p;
}

enum class Hook { Existing, Empty, Missing };

struct StartCase {
    const char* name;
    Hook hook;
    bool inHome;  // else in the folder the hook gave
};

class StartFolder : public ::testing::TestWithParam<StartCase> {
protected:
    void SetUp() override { ASSERT_TRUE(start.isValid() && elsewhere.isValid()); }
    QTemporaryDir start, elsewhere;
};

TEST_P(StartFolder, OpensThereWithTheProposedNameElseInTheHomeFolder) {
    qv::FileDialog save("SaveDialog1", qv::FileDialog::Kind::Save, nullptr);
    save.SetFileName(elsewhere.filePath("flat.dmf"));
    const QString folder = GetParam().hook == Hook::Existing  ? start.path()
                           : GetParam().hook == Hook::Missing ? start.filePath("gone")
                                                              : QString();
    save.StartFolder = [folder] { return folder; };
    const Proposed p = shownBy(save);
    ASSERT_TRUE(p.complete);
    EXPECT_EQ(p.folder, QDir(GetParam().inHome ? QDir::homePath() : start.path()).absolutePath());
    EXPECT_EQ(p.name, "flat.dmf") << "the name without its own folder";
}

INSTANTIATE_TEST_SUITE_P(Hooks, StartFolder,
                         ::testing::Values(StartCase{"AnExistingFolder", Hook::Existing, false},
                                           StartCase{"NoFolder", Hook::Empty, true},
                                           StartCase{"AFolderThatIsGone", Hook::Missing, true}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// The names a dialog lists, once it has read its folder (or after a while).
int listedRows(QFileDialog* d) {
    auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
    if (!view) return 0;
    if (!QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000)) return 0;
    return view->model()->rowCount(view->rootIndex());
}

class SystemFolder : public ::testing::TestWithParam<const char*> {};

// Qt's own dialog reads every file it lists to tell its type; in /proc some
// reads never end.
TEST_P(SystemFolder, IsListedAndTheDialogCancels) {
    const QString folder = QString::fromLatin1(GetParam());
    if (!QFileInfo(folder).isDir()) GTEST_SKIP() << "no " << GetParam();
    qv::FileDialog open("OpenDialog1", qv::FileDialog::Kind::Open, nullptr);
    open.SetFilter(QStringLiteral("Any, (*.*)|*.*"));
    open.StartFolder = [folder] { return folder; };
    int rows = 0;
    ModalScript script;
    script.then([&](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        if (d) rows = listedRows(d);
        cancelDialog()(modal);
    });
    script.run([&] { open.Execute(); }, 20000);
    EXPECT_TRUE(script.complete());
    EXPECT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, SystemFolder, ::testing::Values("/proc", "/dev"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

// The dialog's icon provider tells types by the names alone.
class FileTypes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        write("notes", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< >>\nendobj\n");
        write("report.pdf", "plain words\n");
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    }
    void write(const char* name, const char* content) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Runs `ask` with the provider of a dialog shown in the folder.
    void withProvider(const std::function<void(QAbstractFileIconProvider*)>& ask) {
        qv::FileDialog open("OpenDialog1", qv::FileDialog::Kind::Open, nullptr);
        const QString folder = dir.path();
        open.StartFolder = [folder] { return folder; };
        ModalScript script;
        script.then([&](QWidget* modal) {
            auto* d = qobject_cast<QFileDialog*>(modal);
            if (d && d->iconProvider()) ask(d->iconProvider());
            cancelDialog()(modal);
        });
        script.run([&] { open.Execute(); });
        EXPECT_TRUE(script.complete());
    }
    QTemporaryDir dir;
};

TEST_F(FileTypes, AreToldByTheNameNotByTheContent) {
    const QString pdf = QMimeDatabase().mimeTypeForName(QStringLiteral("application/pdf")).comment();
    QString ofNotes, ofReport;
    withProvider([&](QAbstractFileIconProvider* icons) {
        ofNotes = icons->type(QFileInfo(dir.filePath("notes")));
        ofReport = icons->type(QFileInfo(dir.filePath("report.pdf")));
    });
    EXPECT_EQ(ofReport, pdf);
    EXPECT_NE(ofNotes, pdf) << "the file was read";
}

// Opening a pipe that has no writer for reading waits for one. If the
// provider opened it, the test gives it a writer instead of hanging.
TEST_F(FileTypes, OfAPipeWithoutAWriterComeAtOnce) {
    const QFileInfo pipe(dir.filePath("pipe"));
    bool answered = false;
    withProvider([&](QAbstractFileIconProvider* icons) {
        auto asked = std::async(std::launch::async, [icons, pipe] {
            icons->type(pipe);
            icons->icon(pipe);
        });
        answered = asked.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!answered) {
            const int writer = ::open(QFile::encodeName(pipe.filePath()).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
    });
    EXPECT_TRUE(answered) << "the provider opened the pipe";
}

}  // namespace
}  // namespace qvtest
