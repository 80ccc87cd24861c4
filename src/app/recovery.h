// The window side of the recovery copies (the copies themselves: files/recovery.h).
// It follows both lists and their unsaved-data marks: a second after the
// last change of an unsaved list it formats the list as saving would and
// hands the bytes to the writer's thread; a list saved, opened over or
// given up loses its copy. On start it offers the copies of instances that
// ended without closing.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "files/listfile.h"
#include "files/recovery.h"

#include <map>

namespace qv {

class StatusBar;
class TForm1;
class Tree;

class RecoveryKeeper : public QObject {
public:
    // Keeps the copies of `form`'s lists in `folder`.
    RecoveryKeeper(TForm1& form, const QString& folder);
    // A clean end: the copies of this instance go.
    ~RecoveryKeeper() override;

    // The user's recovery folder: "recovery" in the program's data folder.
    static QString defaultFolder();

    // Asks about the copies of instances that no longer run, if there are any.
    void offerLostWork();

    // The main window has closed: the lists are given up or saved.
    void windowClosed();

    // The run ends without the closing questions (a signal to end, the
    // desktop session ending): the copies of every unsaved list are
    // written now and left for the next start; nothing more is written or
    // removed by this instance.
    void keepAndEnd();
    // The desktop session is ending: the copies are up to date and the
    // window closes without questions, keeping them.
    bool sessionEnding() const { return sessionEnding_; }

    // Whether a list was brought back from a copy of the file at `path`
    // (and not opened or saved since).
    bool restoredFrom(const QString& path) const;

    // A list was opened from or saved to its file: the file's state now is
    // the one a later save compares with.
    void fileUsed(bool criteria);

    // What a save of a list tells the recovery folder about its temporary file.
    const TemporaryFileWatch* temporaryWatch() const { return &temporaryWatch_; }

    // Opens a folder in the desktop's file manager (the tests replace it).
    static std::function<void(const QString& folder)> openFolder;

    // What the timer does when the second has passed: formats each list
    // changed since its last copy and hands the bytes to the writer.
    void writeDue();

    // Writes at once what waits for the second to pass, waits until the
    // writer has done everything asked of it and takes in its answers.
    void settle();

    // How long after the first change of a pause a copy is written.
    static constexpr int kDelayMs = static_cast<int>(recovery::CopySchedule::kDelayMs);

    // The text of the status line when no copy can be written.
    static std::string failureText();

private:
    class ListWatch;
    struct ListState {
        recovery::ListKind kind;
        Tree* tree;
        StatusBar* bar;
        bool dirty = false;       // changed since the copy was last handed over
        bool marked = false;      // the unsaved-data mark as last seen
        std::int64_t changedMs = 0;
        // The list's file as last opened or saved, and its state then.
        QString stampFile{};
        std::optional<recovery::FileStamp> stamp{};
        // A list brought back from a copy: the state of its file the copy
        // knew; saving over a file changed since asks first.
        bool restored = false;
        std::optional<recovery::FileStamp> restoredStamp{};
    };

    ListState& state(recovery::ListKind kind) { return lists_[static_cast<std::size_t>(kind)]; }
    QString fileOf(recovery::ListKind kind) const;
    void contentChanged(recovery::ListKind kind);
    void markChanged(recovery::ListKind kind);
    void scheduleCopy();
    bool ended() const { return closed_ || kept_; }
    void handOver(ListState& list);
    void written(recovery::ListKind kind, bool ok);
    bool changedSince(recovery::ListKind kind, const QString& name) const;
    void restore(const std::vector<recovery::FoundCopy>& found);
    std::string offerText(const std::vector<recovery::FoundCopy>& found) const;
    void offerDamagedOnly(const std::vector<recovery::FoundCopy>& found, const std::string& text);
    bool deleteConfirmed(const std::vector<recovery::FoundCopy>& found);

    TForm1& form_;
    recovery::Store store_;
    recovery::Owner owner_;
    std::array<ListState, 2> lists_;
    std::array<std::unique_ptr<ListWatch>, 2> watches_;
    QTimer timer_;
    recovery::CopySchedule schedule_;
    TemporaryFileWatch temporaryWatch_;
    std::map<std::string, std::string> notes_;  // temporary file -> its note
    bool closed_ = false;
    bool kept_ = false;
    bool sessionEnding_ = false;
    bool failureShown_ = false;
    std::array<std::atomic<bool>, 2> lastWriteOk_{};
    std::unique_ptr<recovery::Writer> writer_;  // last: its thread ends first
};

// Starts keeping recovery copies of the main window's lists in the user's
// recovery folder and offers those of an interrupted run.
std::unique_ptr<RecoveryKeeper> startRecovery(TForm1& form);

// What the program does once its main window is up: offers the work of an
// interrupted run, ends politely on SIGTERM and SIGHUP (the copies of the
// unsaved lists written, no questions), and then opens the list files named
// on the command line, but not a file a list was just restored from: the
// restored list stays, unsaved.
std::unique_ptr<RecoveryKeeper> startSession(TForm1& form, const QStringList& files);

// Whether a signal asked the program to end (also while the start-up's
// offer was still open, before the event loop ran).
bool endSignalled();

}  // namespace qv
