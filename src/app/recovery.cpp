#include "app/recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUrl>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "app/form1.h"
#include "files/listfile.h"
#include "platform/boxes.h"
#include "platform/guard.h"
#include "platform/text_edge.h"
#include "runtime/text.h"

namespace qv {

using namespace qv::literals;
using recovery::ListKind;

namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The schedule's clock: one the user's clock settings cannot turn back.
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The name the offer gives a list: its file's, or the one saving proposes.
std::string listName(const recovery::Record& record) {
    if (record.file.empty()) return record.kind == ListKind::Criteria ? "Noname.dmf" : "Noname.dma";
    return fromQString(QFileInfo(QFile::decodeName(QByteArray::fromStdString(record.file))).fileName());
}

std::string listWord(ListKind kind) {
    return kind == ListKind::Criteria ? "Список критериев"_cp : "Список альтернатив"_cp;
}

std::string timeOf(std::int64_t ms) {
    return fromQString(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}

}  // namespace

// Hears every change of one list.
class RecoveryKeeper::ListWatch : public TreeObserver {
public:
    ListWatch(RecoveryKeeper& keeper, ListKind kind) : keeper_(keeper), kind_(kind) {}
    void afterInsert() override { keeper_.contentChanged(kind_); }
    void afterRemove() override { keeper_.contentChanged(kind_); }
    void textChanged(Node*) override { keeper_.contentChanged(kind_); }
    void afterReset() override { keeper_.contentChanged(kind_); }
    void afterRearrange(Node*) override { keeper_.contentChanged(kind_); }

private:
    RecoveryKeeper& keeper_;
    ListKind kind_;
};

// Qt derives this location from the application's names, so changing those would make the program
// look elsewhere for copies already left.
QString RecoveryKeeper::defaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("recovery"));
}

std::string RecoveryKeeper::failureText() {
    return "Копии несохранённых списков для восстановления не могут быть сохранены"_cp;
}

RecoveryKeeper::RecoveryKeeper(TForm1& form, const QString& folder)
    : form_(form),
      store_(fileSystemPath(folder)),
      owner_(recovery::currentOwner()),
      lists_{ListState{ListKind::Criteria, &form.project.criteria, form.StatusBar1},
             ListState{ListKind::Alternatives, &form.project.alternatives, form.StatusBar2}} {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { writeDue(); });
    for (ListState& list : lists_) {
        auto& watch = watches_[static_cast<std::size_t>(list.kind)];
        watch = std::make_unique<ListWatch>(*this, list.kind);
        list.tree->addObserver(watch.get());
        list.marked = !list.bar->PanelText(1).empty();
        list.dirty = list.marked;
        list.stampFile = fileOf(list.kind);
        list.stamp = recovery::stampOf(fileSystemPath(list.stampFile));
        // The status line already tells the caption; this comes after it.
        const ListKind kind = list.kind;
        Handler previous = list.bar->OnChange;
        list.bar->OnChange = [this, previous, kind] {
            if (previous) previous();
            markChanged(kind);
        };
        FileDialog* save = kind == ListKind::Criteria ? form.SaveDialog1 : form.SaveDialog2;
        auto previousAccept = save->OnAccept;
        save->OnAccept = [this, previousAccept, kind](const QString& name) {
            if (changedSince(kind, name))
                return askQuestion(applicationTitle(),
                                   "Файл «"_cp + fromQString(QFileInfo(name).fileName()) +
                                       "» изменён другой программой после того, как список был открыт или сохранён. "
                                       "Заменить его?"_cp,
                                   true);
            return previousAccept ? previousAccept(name) : true;
        };
    }
    writer_ = std::make_unique<recovery::Writer>(store_, recovery::newToken(), [this](ListKind kind, bool ok) {
        lastWriteOk_[static_cast<std::size_t>(kind)] = ok;
        QMetaObject::invokeMethod(this, [this, kind, ok] { written(kind, ok); }, Qt::QueuedConnection);
    });
    if (lists_[0].marked || lists_[1].marked) scheduleCopy();
    // The desktop session is ending: what happens next is no longer ours,
    // so the copies are brought up to date at once, and the window closes
    // without questions, leaving them for the next start.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        settle();
        sessionEnding_ = true;
    });
    // A save names its temporary file in the folder while the file exists.
    temporaryWatch_.coming = [this](const std::string& temporary) {
        notes_[temporary] = store_.noteTemporary(writer_->token(), owner_, temporary);
    };
    temporaryWatch_.gone = [this](const std::string& temporary) {
        const auto note = notes_.find(temporary);
        if (note == notes_.end()) return;
        store_.dropNote(note->second);
        notes_.erase(note);
    };
    // What saves of instances that no longer run left half-written.
    store_.removeLeftovers();
}

RecoveryKeeper::~RecoveryKeeper() {
    if (form_.recovery == this) form_.recovery = nullptr;
    windowClosed();  // nothing when the run ended keeping its copies
    writer_->waitIdle();
    for (ListState& list : lists_) list.tree->removeObserver(watches_[static_cast<std::size_t>(list.kind)].get());
}

QString RecoveryKeeper::fileOf(ListKind kind) const {
    return kind == ListKind::Criteria ? form_.criteriaFile : form_.alternativesFile;
}

void RecoveryKeeper::scheduleCopy() {
    const std::int64_t now = steadyMs();
    const std::int64_t due = schedule_.changed(now);
    const auto wait = static_cast<int>(std::max<std::int64_t>(0, due - now));
    // Restarted only when the time moves: a fixed time stays fixed.
    if (!timer_.isActive() || std::abs(timer_.remainingTime() - wait) > 1) timer_.start(wait);
}

void RecoveryKeeper::contentChanged(ListKind kind) {
    if (ended()) return;
    ListState& list = state(kind);
    list.dirty = true;
    list.changedMs = nowMs();
    scheduleCopy();
}

void RecoveryKeeper::markChanged(ListKind kind) {
    if (ended()) return;
    ListState& list = state(kind);
    const bool marked = !list.bar->PanelText(1).empty();
    if (marked == list.marked) return;
    list.marked = marked;
    if (!marked) {
        // Saved, or another list opened over it: its file holds it now.
        list.dirty = false;
        list.restored = false;
        list.stampFile = fileOf(kind);
        list.stamp = recovery::stampOf(fileSystemPath(list.stampFile));
        writer_->remove(kind);
        return;
    }
    if (list.stampFile != fileOf(kind)) {
        list.stampFile = fileOf(kind);
        list.stamp = recovery::stampOf(fileSystemPath(list.stampFile));
    }
    if (!list.changedMs) list.changedMs = nowMs();
    list.dirty = true;
    scheduleCopy();
}

void RecoveryKeeper::writeDue() {
    if (ended()) return;
    for (ListState& list : lists_) {
        if (list.marked && list.dirty) handOver(list);
        list.dirty = false;
    }
    schedule_.copied(steadyMs());
}

void RecoveryKeeper::fileUsed(bool criteria) {
    ListState& list = state(criteria ? ListKind::Criteria : ListKind::Alternatives);
    list.stampFile = fileOf(list.kind);
    list.stamp = recovery::stampOf(fileSystemPath(list.stampFile));
    list.restored = false;
}

bool RecoveryKeeper::restoredFrom(const QString& path) const {
    for (const ListState& list : lists_)
        if (list.restored && list.marked && !list.stampFile.isEmpty() && sameFile(path, list.stampFile)) return true;
    return false;
}

void RecoveryKeeper::keepAndEnd() {
    if (ended()) return;
    timer_.stop();
    // A list whose last copy was written and that has not changed since
    // needs none: formatting a large list again would only delay the end.
    for (ListState& list : lists_)
        if (list.marked && (list.dirty || !lastWriteOk_[static_cast<std::size_t>(list.kind)])) handOver(list);
    schedule_.copied(steadyMs());
    writer_->waitIdle();
    kept_ = true;
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Formats the list on this thread (the list may change right after) and
// leaves the writing to the writer's.
void RecoveryKeeper::handOver(ListState& list) {
    recovery::Record record;
    record.kind = list.kind;
    record.file = fileSystemPath(fileOf(list.kind));
    // A restored list carries on the stamp from its lost copy, not the file's present one, so a
    // second interruption still remembers which state of the file the work began from.
    record.fileStamp = list.restored ? list.restoredStamp : list.stamp;
    record.changedMs = list.changedMs ? list.changedMs : nowMs();
    record.owner = owner_;
    writer_->save(std::move(record), formatListFile(*list.tree));
    list.dirty = false;
}

void RecoveryKeeper::written(ListKind kind, bool ok) {
    if (ok) {
        failureShown_ = false;
        return;
    }
    // One line, once, until a copy can be written again: editing goes on.
    if (failureShown_ || ended()) return;
    failureShown_ = true;
    form_.SetContextLine(state(kind).bar, failureText());
}

// Brings the copies up to date before returning: pending changes are handed over, the writer
// finishes, and the queued written() calls are delivered here without waiting for the event loop.
void RecoveryKeeper::settle() {
    if (timer_.isActive()) {
        timer_.stop();
        writeDue();
    }
    writer_->waitIdle();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void RecoveryKeeper::windowClosed() {
    if (ended()) return;
    closed_ = true;
    timer_.stop();
    schedule_.cancel();
    writer_->remove(ListKind::Criteria);
    writer_->remove(ListKind::Alternatives);
}

// Whether saving to `name` would replace the list's own file changed by
// someone else since the list was opened from it, saved to it or restored.
bool RecoveryKeeper::changedSince(ListKind kind, const QString& name) const {
    const ListState& list = lists_[static_cast<std::size_t>(kind)];
    if (!sameFile(name, fileOf(kind))) return false;
    const auto now = recovery::stampOf(fileSystemPath(name));
    if (list.restored) return now && now != list.restoredStamp;
    return now && list.stamp && now != list.stamp;
}

// ---- the offer -----------------------------------------------------------------------------------

std::string RecoveryKeeper::offerText(const std::vector<recovery::FoundCopy>& found) const {
    const bool anyWhole = std::any_of(found.begin(), found.end(), [](const auto& c) { return c.whole(); });
    std::string text = anyWhole ? "Работа Quorvane была прервана. Восстановить несохранённые изменения?"_cp
                                : "Работа Quorvane была прервана, но копии несохранённых списков повреждены и не "
                                  "могут быть восстановлены."_cp;
    text += "\n";
    const std::string folder = fromQString(QFile::decodeName(QByteArray::fromStdString(store_.folder())));
    for (const recovery::FoundCopy& copy : found) {
        text += "\n";
        if (copy.whole()) {
            text += listWord(copy.record->kind) + " «"_cp + listName(*copy.record) + "», изменён "_cp +
                    timeOf(copy.record->changedMs);
        } else if (copy.record) {
            text += listWord(copy.record->kind) + " «"_cp + listName(*copy.record) + "», изменён "_cp +
                    timeOf(copy.record->changedMs) + ": копия «"_cp + copy.record->copyName +
                    "» повреждена и не будет восстановлена; она оставлена в папке «"_cp + folder + "»."_cp;
        } else {
            text += "Запись «"_cp + copy.recordName +
                    "» повреждена, копия не будет восстановлена; она оставлена в папке «"_cp + folder + "»."_cp;
        }
    }
    return text;
}

std::function<void(const QString& folder)> RecoveryKeeper::openFolder = [](const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
};

// "Удалить" removes every copy the offer names, damaged ones too, once the
// user has said so: "Нет", the default, keeps them.
bool RecoveryKeeper::deleteConfirmed(const std::vector<recovery::FoundCopy>& found) {
    if (!askQuestion(applicationTitle(), "Удалить копии несохранённых списков? Восстановить их будет уже нельзя."_cp,
                     true))
        return false;
    for (const recovery::FoundCopy& copy : found) store_.discard(copy);
    return true;
}

// Nothing can be restored: the user may look into the folder, delete the
// copies or leave them for later.
void RecoveryKeeper::offerDamagedOnly(const std::vector<recovery::FoundCopy>& found, const std::string& text) {
    for (;;) {
        switch (askThreeWay(applicationTitle(), text, "Открыть папку"_cp, "Удалить"_cp, "Позже"_cp, "RecoveryBox")) {
        case QuestionAnswer::Yes:
            openFolder(QFile::decodeName(QByteArray::fromStdString(store_.folder())));
            continue;  // the question stays until it is answered
        case QuestionAnswer::No:
            if (deleteConfirmed(found)) return;
            continue;
        case QuestionAnswer::Cancel:
            return;  // asked again on the next start
        }
    }
}

void RecoveryKeeper::offerLostWork() {
    const std::vector<recovery::FoundCopy> found = store_.findLost();
    if (found.empty()) return;
    const std::string text = offerText(found);
    if (std::none_of(found.begin(), found.end(), [](const auto& c) { return c.whole(); })) {
        offerDamagedOnly(found, text);
        return;
    }
    for (;;) {
        switch (askThreeWay(applicationTitle(), text, "Восстановить"_cp, "Удалить"_cp, "Позже"_cp, "RecoveryBox")) {
        case QuestionAnswer::Yes:
            restore(found);
            return;
        case QuestionAnswer::No:
            if (deleteConfirmed(found)) return;
            continue;  // back to the offer
        case QuestionAnswer::Cancel:
            return;  // asked again on the next start
        }
    }
}

// The newest whole copy of each list becomes the list, unsaved and still
// belonging to its file. This instance keeps its own copy of it from now
// on; the lost one goes only once that copy is written.
void RecoveryKeeper::restore(const std::vector<recovery::FoundCopy>& found) {
    const recovery::FoundCopy* newest[2] = {nullptr, nullptr};
    for (const recovery::FoundCopy& copy : found)
        if (copy.whole()) newest[static_cast<std::size_t>(copy.record->kind)] = &copy;  // oldest first
    for (const recovery::FoundCopy* copy : newest) {
        if (!copy) continue;
        const recovery::Record& record = *copy->record;
        ListState& list = state(record.kind);
        if (!replaceFromListText(*copy->bytes, *list.tree)) continue;
        const QString file = QFile::decodeName(QByteArray::fromStdString(record.file));
        const bool criteria = record.kind == ListKind::Criteria;
        (criteria ? form_.criteriaFile : form_.alternativesFile) = file;
        if (!file.isEmpty()) (criteria ? form_.OpenDialog1 : form_.OpenDialog2)->SetFileName(file);
        list.stampFile = file;
        list.stamp = record.fileStamp;
        list.restored = true;
        list.restoredStamp = record.fileStamp;
        form_.MarkUnsaved(list.bar);
        list.changedMs = record.changedMs;
        handOver(list);
    }
    form_.ClearCompletionMarks();
    form_.UpdateCaption();
    timer_.stop();
    schedule_.copied(steadyMs());
    writer_->waitIdle();
    for (const recovery::FoundCopy* copy : newest)
        if (copy && lastWriteOk_[static_cast<std::size_t>(copy->record->kind)]) store_.discard(*copy);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// The form gets only a plain pointer, set before the offer is shown; the caller owns the keeper,
// and the destructor clears the pointer again.
std::unique_ptr<RecoveryKeeper> startRecovery(TForm1& form) {
    auto keeper = std::make_unique<RecoveryKeeper>(form, RecoveryKeeper::defaultFolder());
    form.recovery = keeper.get();
    keeper->offerLostWork();
    return keeper;
}

// ---- a polite end ---------------------------------------------------------------------------------

namespace {

// A signal handler may do next to nothing: it writes one byte into a pair
// of connected sockets, and the window's thread, woken by the other end,
// does the work in an event of its own.
int endSignalSockets[2] = {-1, -1};
bool endAsked = false;

void onEndSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(endSignalSockets[0], &byte, 1);
    errno = saved;
}

class EndSignals : public QObject {
public:
    EndSignals(TForm1& form, QObject* parent) : QObject(parent), form_(form) {
        if (endSignalSockets[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, endSignalSockets) != 0)
            return;
        notifier_ = new QSocketNotifier(endSignalSockets[1], QSocketNotifier::Read, this);
        QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { ended(); });
        struct sigaction action{};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    }
    // Past the run, the signals end the process as they do any other.
    ~EndSignals() override {
        if (!notifier_) return;
        for (const int signal : {SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    }

private:
    void ended() {
        char bytes[16];
        [[maybe_unused]] const ssize_t n = ::read(endSignalSockets[1], bytes, sizeof bytes);
        // The copies first, whatever the program is doing; then every event
        // loop ends, the boxes' too, and no question is asked.
        if (form_.recovery) form_.recovery->keepAndEnd();
        endAsked = true;
        QCoreApplication::exit(0);
    }

    TForm1& form_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace

bool endSignalled() { return endAsked; }

std::unique_ptr<RecoveryKeeper> startSession(TForm1& form, const QStringList& files) {
    auto keeper = std::make_unique<RecoveryKeeper>(form, RecoveryKeeper::defaultFolder());
    form.recovery = keeper.get();
    // A polite end is heard already while the offer waits for its answer.
    new EndSignals(form, keeper.get());
    keeper->offerLostWork();
    if (endAsked) return keeper;
    QStringList toOpen;
    for (const QString& file : files)
        if (!keeper->restoredFrom(file)) toOpen << file;
    if (!toOpen.isEmpty())
        QMetaObject::invokeMethod(
            &form, [&form, toOpen] { runGuarded([&] { form.OpenFiles(toOpen); }); }, Qt::QueuedConnection);
    return keeper;
}

}  // namespace qv
