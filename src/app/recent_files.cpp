// "Последние файлы" in the "Файл" menu: the list files opened or saved
// successfully, newest first, each marked with its list. A file that is no
// longer there stays in the menu, greyed, its tooltip saying so; choosing a
// file opens it through the same command, and with the same questions, as
// the open dialog.
#include "app/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "app/form1.h"
#include "app/recovery.h"
#include "platform/guard.h"

namespace qv {

namespace {

const QString kRecentGroup = QStringLiteral("RecentFiles");
const QString kPathKey = QStringLiteral("path");
const QString kListKey = QStringLiteral("list");
const QString kCriteriaList = QStringLiteral("criteria");
const QString kAlternativesList = QStringLiteral("alternatives");
const QString kLastFolderKey = QStringLiteral("Files/lastFolder");

void storeRecentFiles(const std::vector<RecentFile>& files) {
    QSettings settings;
    settings.remove(kRecentGroup);
    settings.beginWriteArray(kRecentGroup, static_cast<int>(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(kPathKey, files[i].path);
        settings.setValue(kListKey, files[i].criteria ? kCriteriaList : kAlternativesList);
    }
    settings.endArray();
}

}  // namespace

std::vector<RecentFile> recentFiles() {
    QSettings settings;
    std::vector<RecentFile> files;
    const int count = settings.beginReadArray(kRecentGroup);
    for (int i = 0; i < count && static_cast<int>(files.size()) < kMostRecentFiles; ++i) {
        settings.setArrayIndex(i);
        const QString path = settings.value(kPathKey).toString();
        const QString list = settings.value(kListKey).toString();
        // Entries written by hand or by another version are skipped, not guessed.
        if (path.isEmpty() || (list != kCriteriaList && list != kAlternativesList)) continue;
        files.push_back({path, list == kCriteriaList});
    }
    settings.endArray();
    return files;
}

void rememberRecentFile(const QString& path, bool criteria) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::vector<RecentFile> files{{absolute, criteria}};
    for (const RecentFile& f : recentFiles())
        if (f.path != absolute && static_cast<int>(files.size()) < kMostRecentFiles) files.push_back(f);
    storeRecentFiles(files);
    QSettings().setValue(kLastFolderKey, QFileInfo(absolute).absolutePath());
}

QString lastFolderUsed() { return QSettings().value(kLastFolderKey).toString(); }

void TForm1::listFileUsed(const QString& path, bool criteria) {
    rememberRecentFile(path, criteria);
    if (recovery) recovery->fileUsed(criteria);
    // Filled when it opens (this may run from one of its own items).
    RecentFiles->setEnabled(true);
}

void TForm1::wireRecentFiles() {
    RecentFiles = new QMenu(QString::fromUtf8("&Последние файлы"), this);
    RecentFiles->setObjectName(QStringLiteral("RecentFiles"));
    RecentFiles->setToolTipsVisible(true);
    N1->insertMenu(N4, RecentFiles);
    // Read when shown: another running Quorvane may have added files.
    connect(RecentFiles, &QMenu::aboutToShow, this, [this] { runGuarded([this] { FillRecentFiles(); }); });
    FillRecentFiles();
}

void TForm1::FillRecentFiles() {
    RecentFiles->clear();
    const std::vector<RecentFile> files = recentFiles();
    int number = 0;
    for (const RecentFile& file : files) {
        ++number;
        const QFileInfo info(file.path);
        const QString list = file.criteria ? QString::fromUtf8("список критериев") : QString::fromUtf8("список альтернатив");
        // "&1" .. "&9", then "1&0": each has its key.
        const QString key = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
        QString name = info.fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = RecentFiles->addAction(key + QLatin1Char(' ') + name + QString::fromUtf8(" — ") + list);
        item->setObjectName(QStringLiteral("RecentFile%1").arg(number));
        const QString whole = QDir::toNativeSeparators(file.path);
        if (info.isFile()) {
            item->setToolTip(whole);
        } else {
            item->setEnabled(false);
            item->setToolTip(QString::fromUtf8("Файл не найден: ") + whole);
        }
        const RecentFile chosen = file;
        connect(item, &QAction::triggered, this,
                [this, chosen] { runGuarded([this, &chosen] { OpenListFile(chosen.criteria, chosen.path); }); });
    }
    RecentFiles->setEnabled(!files.empty());
}

}  // namespace qv
