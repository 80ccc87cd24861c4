/*
 * Keeps copies of the two lists while they hold unsaved changes, and at start offers the copies an
 * interrupted run left behind. Tree observers and panel 1 of each status bar report changes; a
 * single-shot timer gathers bursts, then each changed and marked list is formatted and passed to a
 * writer, whose results return as queued calls. Clearing the mark, by saving or opening a list,
 * removes that list's copy, and closing the window removes both. The keeper refers to the form's
 * lists throughout, so it must be destroyed before the form.
 */
#include "app/recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

#include <chrono>

#include "app/form1.h"
#include "files/listfile.h"
#include "platform/boxes.h"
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
        // The kind's numeric value is the index into watches_, lastWriteOk_ and lists_, so lists_
        // must stay in the order of the enum.
        auto& watch = watches_[static_cast<std::size_t>(list.kind)];
        watch = std::make_unique<ListWatch>(*this, list.kind);
        list.tree->addObserver(watch.get());
        // Text in panel 1 is the unsaved mark. A list already marked here changed before the watch
        // was attached, so it counts as dirty and the timer is started for it below.
        list.marked = !list.bar->PanelText(1).empty();
        list.dirty = list.marked;
        list.stampFile = fileOf(list.kind);
        list.stamp = recovery::stampOf(fileSystemPath(list.stampFile));
        // The status line already tells the caption; this comes after it.
        const ListKind kind = list.kind;
        // The earlier handler is kept and runs first; replacing it outright would cut off whatever
        // already listens to the status bar.
        Handler previous = list.bar->OnChange;
        list.bar->OnChange = [this, previous, kind] {
            if (previous) previous();
            markChanged(kind);
        };
        FileDialog* save = kind == ListKind::Criteria ? form.SaveDialog1 : form.SaveDialog2;
        auto previousAccept = save->OnAccept;
        save->OnAccept = [this, previousAccept, kind](const QString& name) {
            // When this question is needed it takes the place of the earlier handler's, so the
            // user is not asked twice about one file.
            if (askBeforeReplacing(kind, name))
                return askQuestion(applicationTitle(),
                                   "Файл «"_cp + fromQString(QFileInfo(name).fileName()) + "» уже существует. Заменить его?"_cp);
            return previousAccept ? previousAccept(name) : true;
        };
    }
    writer_ = std::make_unique<recovery::Writer>(store_, recovery::newToken(), [this](ListKind kind, bool ok) {
        // Set directly, so that restore() can read the result right after waitIdle(); the queued
        // call below carries the same result to the keeper's own thread, where the form may be
        // touched.
        lastWriteOk_[static_cast<std::size_t>(kind)] = ok;
        QMetaObject::invokeMethod(this, [this, kind, ok] { written(kind, ok); }, Qt::QueuedConnection);
    });
    if (lists_[0].marked || lists_[1].marked) timer_.start(kDelayMs);
    // The desktop session is ending: what happens next is no longer ours,
    // so the copies are brought up to date at once.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { settle(); });
}

// The removals queued by windowClosed() are waited for before the observers are detached. The
// form's pointer is cleared only if it still names this keeper.
RecoveryKeeper::~RecoveryKeeper() {
    if (form_.recovery == this) form_.recovery = nullptr;
    windowClosed();
    writer_->waitIdle();
    for (ListState& list : lists_) list.tree->removeObserver(watches_[static_cast<std::size_t>(list.kind)].get());
}

QString RecoveryKeeper::fileOf(ListKind kind) const {
    return kind == ListKind::Criteria ? form_.criteriaFile : form_.alternativesFile;
}

// Both lists share one timer. Each change restarts it until kLongestDelayMs has passed since the
// burst began; after that the running timer is left to expire, so even steady typing gets a copy
// about kDelayMs later.
void RecoveryKeeper::contentChanged(ListKind kind) {
    if (closed_) return;
    ListState& list = state(kind);
    list.dirty = true;
    list.changedMs = nowMs();
    // One copy after a burst of changes; a burst that never pauses is
    // still copied every few seconds.
    if (!timer_.isActive()) burstStartMs_ = list.changedMs;
    if (list.changedMs - burstStartMs_ < kLongestDelayMs) timer_.start(kDelayMs);
}

// Acts only when the mark turns on or off, since the status bar may report other changes too.
// Content changes made while the mark stays on arrive through contentChanged().
void RecoveryKeeper::markChanged(ListKind kind) {
    if (closed_) return;
    ListState& list = state(kind);
    const bool marked = !list.bar->PanelText(1).empty();
    if (marked == list.marked) return;
    list.marked = marked;
    if (!marked) {
        // Saved, or another list opened over it: its file holds it now.
        list.dirty = false;
        list.restored = false;
        // The list commands set the file name before they clear the panel, so fileOf() already
        // gives the file just saved or opened.
        list.stampFile = fileOf(kind);
        list.stamp = recovery::stampOf(fileSystemPath(list.stampFile));
        writer_->remove(kind);
        return;
    }
    // A file opened while the mark was already clear caused no turn of the mark, so its stamp is
    // still to be taken; this is done at the first unsaved change.
    if (list.stampFile != fileOf(kind)) {
        list.stampFile = fileOf(kind);
        list.stamp = recovery::stampOf(fileSystemPath(list.stampFile));
    }
    // Zero means that no change has been heard yet.
    if (!list.changedMs) list.changedMs = nowMs();
    list.dirty = true;
    if (!timer_.isActive()) {
        burstStartMs_ = nowMs();
        timer_.start(kDelayMs);
    }
}

// An unmarked list gets no copy, but its dirty flag is cleared too: opening a list changes the
// tree without leaving anything unsaved.
void RecoveryKeeper::writeDue() {
    if (closed_) return;
    for (ListState& list : lists_) {
        if (list.marked && list.dirty) handOver(list);
        list.dirty = false;
    }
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

// Results of failure, failure, success, failure show the line twice: at the first and at the
// fourth.
void RecoveryKeeper::written(ListKind kind, bool ok) {
    if (ok) {
        failureShown_ = false;
        return;
    }
    // One line, once, until a copy can be written again: editing goes on.
    if (failureShown_ || closed_) return;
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
    if (closed_) return;
    // Set before the removals, so that later changes cannot start the timer and write a copy
    // again.
    closed_ = true;
    timer_.stop();
    writer_->remove(ListKind::Criteria);
    writer_->remove(ListKind::Alternatives);
}

// Saving onto the list's own file normally raises no question, but a restored list may be older
// than that file. True when the file has a stamp now and it differs from the one recorded with the
// lost copy.
bool RecoveryKeeper::askBeforeReplacing(ListKind kind, const QString& name) const {
    const ListState& list = lists_[static_cast<std::size_t>(kind)];
    if (!list.restored || !sameFile(name, fileOf(kind))) return false;
    const auto now = recovery::stampOf(fileSystemPath(name));
    return now && now != list.restoredStamp;
}

// ---- the offer -----------------------------------------------------------------------------------

std::string RecoveryKeeper::offerText(const std::vector<recovery::FoundCopy>& found) const {
    std::string text = "Работа Quorvane была прервана. Восстановить несохранённые изменения?"_cp + "\n";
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

// Refusing the second question returns to the first. Leaving with the third answer touches nothing
// in the store.
void RecoveryKeeper::offerLostWork() {
    const std::vector<recovery::FoundCopy> found = store_.findLost();
    if (found.empty()) return;
    const std::string text = offerText(found);
    for (;;) {
        switch (askThreeWay(applicationTitle(), text, "Восстановить"_cp, "Удалить"_cp, "Позже"_cp, "RecoveryBox")) {
        case QuestionAnswer::Yes:
            restore(found);
            return;
        case QuestionAnswer::No:
            if (!askQuestion(applicationTitle(),
                             "Удалить копии несохранённых списков? Восстановить их будет уже нельзя."_cp))
                continue;  // back to the offer
            // A damaged copy stays where it is, for the user to look into.
            for (const recovery::FoundCopy& copy : found)
                if (copy.whole()) store_.discard(copy);
            return;
        case QuestionAnswer::Cancel:
            return;  // asked again on the next start
        }
    }
}

// The newest whole copy of each list becomes the list, unsaved and still
// belonging to its file. This instance keeps its own copy of it from now
// on; the lost one goes only once that copy is written.
void RecoveryKeeper::restore(const std::vector<recovery::FoundCopy>& found) {
    // The last whole copy of a kind wins. With criteria copies from 10:00 and 10:05 and
    // alternatives from 10:02, those of 10:05 and 10:02 are restored, and the 10:00 one stays in
    // the store.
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
        // The file and its stamps are set before MarkUnsaved(), because markChanged() would
        // otherwise see a different file name and take a new stamp from the disk.
        list.stampFile = file;
        list.stamp = record.fileStamp;
        list.restored = true;
        list.restoredStamp = record.fileStamp;
        form_.MarkUnsaved(list.bar);
        // Changes heard during the replacement set this to the present time; the recorded time is
        // put back before handOver() copies it into the new record.
        list.changedMs = record.changedMs;
        handOver(list);
    }
    form_.ClearCompletionMarks();
    form_.UpdateCaption();
    // The replacement may have started the timer, but handOver() has already passed the lists on.
    timer_.stop();
    // lastWriteOk_ is meaningful only once the writer is idle; a lost copy whose successor could
    // not be written is kept.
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

}  // namespace qv
