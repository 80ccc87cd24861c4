// The window side of the recovery copies (the copies themselves: files/recovery.h).
// It follows both lists and their unsaved-data marks: a second after the
// last change of an unsaved list it formats the list as saving would and
// hands the bytes to the writer's thread; a list saved, opened over or
// given up loses its copy. On start it offers the copies of instances that
// ended without closing.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "files/recovery.h"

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

    // What the timer does when the second has passed: formats each list
    // changed since its last copy and hands the bytes to the writer.
    void writeDue();

    // Writes at once what waits for the second to pass, waits until the
    // writer has done everything asked of it and takes in its answers.
    void settle();

    // How long after the last change a copy is written.
    static constexpr int kDelayMs = 1000;
    // A change that goes on and on is copied at least this often.
    static constexpr int kLongestDelayMs = 3000;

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
    void handOver(ListState& list);
    void written(recovery::ListKind kind, bool ok);
    bool askBeforeReplacing(recovery::ListKind kind, const QString& name) const;
    void restore(const std::vector<recovery::FoundCopy>& found);
    std::string offerText(const std::vector<recovery::FoundCopy>& found) const;

    TForm1& form_;
    recovery::Store store_;
    recovery::Owner owner_;
    std::array<ListState, 2> lists_;
    std::array<std::unique_ptr<ListWatch>, 2> watches_;
    QTimer timer_;
    std::int64_t burstStartMs_ = 0;
    bool closed_ = false;
    bool failureShown_ = false;
    std::array<std::atomic<bool>, 2> lastWriteOk_{};
    std::unique_ptr<recovery::Writer> writer_;  // last: its thread ends first
};

// Starts keeping recovery copies of the main window's lists in the user's
// recovery folder and offers those of an interrupted run.
std::unique_ptr<RecoveryKeeper> startRecovery(TForm1& form);

}  // namespace qv
