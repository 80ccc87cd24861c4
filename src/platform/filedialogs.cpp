#include "platform/filedialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QWidget>

#include <algorithm>

namespace qv {

std::string fileSystemPath(const QString& name) { return QFile::encodeName(name).toStdString(); }

bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo x(a), y(b);
    const QString cx = x.canonicalFilePath(), cy = y.canonicalFilePath();
    if (!cx.isEmpty() && !cy.isEmpty()) return cx == cy;
    return x.absoluteFilePath() == y.absoluteFilePath();
}

namespace {

// File types and icons from the file names alone. Qt's own provider sniffs
// the first bytes of every listed file, and reading some files never ends
// (/proc/kmsg, a pipe, a device): the dialog, and the program, would wait.
// Called from the dialog's file-system thread too; QMimeDatabase is safe there.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return icon(Drive);
        if (info.isDir()) return icon(Folder);
        if (info.isFile()) {
            const QMimeType type = byName(info);
            const QIcon themed = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
            if (!themed.isNull()) return themed;
        }
        return icon(File);
    }

    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);  // folders and the like: never read
        const QMimeType type = byName(info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType byName(const QFileInfo& info) const {
        return mimeDatabase_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
    QMimeDatabase mimeDatabase_;
};

}  // namespace

// Runs the confirmation handler while the dialog is being closed with OK.
class FileDialog::Dialog : public QFileDialog {
public:
    Dialog(FileDialog& owner, QWidget* parent) : QFileDialog(parent), owner_(owner) {}

    void done(int result) override {
        if (result == QDialog::Accepted) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty()) {
                const QString name = owner_.withDefaultExt(files.first());
                if (owner_.OnAccept) {
                    bool accepted = true;
                    runGuarded([&] { accepted = owner_.OnAccept(name); });
                    if (!accepted) {
                        // The dialog stays for another name; the file chosen in
                        // its list would otherwise be taken again over a new one.
                        if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
                            list->clearSelection();
                        if (auto* tree = findChild<QAbstractItemView*>(QStringLiteral("treeView")))
                            tree->clearSelection();
                        return;
                    }
                }
                owner_.fileName_ = name;
                owner_.filterIndex_ = chosenFilter() + 1;
                fire(owner_.OnConfirm);
            }
        }
        QFileDialog::done(result);
    }

private:
    // Qt 6.4 gives the chosen type's text as the list shows it, without the
    // hidden patterns; the list's own position is the sure answer.
    int chosenFilter() const {
        const auto index = QFileDialog::nameFilters().indexOf(selectedNameFilter());
        if (index >= 0) return static_cast<int>(index);
        const auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        return combo ? std::max(combo->currentIndex(), 0) : 0;
    }

    FileDialog& owner_;
};

FileDialog::FileDialog(const char* name, Kind kind, QWidget* owner) : QObject(owner), kind_(kind), owner_(owner) {
    setObjectName(QString::fromLatin1(name));
}

QStringList FileDialog::nameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file; on this system many have no extension.
        for (QString& p : patterns)
            if (p.trimmed() == QLatin1String("*.*")) p = QStringLiteral("*");
        // The description is shown as it is; Qt takes the patterns from the
        // parentheses at the end and hides them.
        result << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

QString FileDialog::withDefaultExt(const QString& path) const {
    const QFileInfo info(path);
    if (defaultExt_.isEmpty() || info.fileName().contains(QLatin1Char('.'))) return path;
    // An existing file chosen for opening is taken as it is.
    if (kind_ == Kind::Open && info.isFile()) return path;
    return path + QLatin1Char('.') + defaultExt_;
}

bool FileDialog::Execute() {
    // Outlives the dialog, whose file-system model keeps asking it.
    NameOnlyIconProvider icons;
    Dialog dialog(*this, owner_);
    dialog.setObjectName(objectName());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (kind_ == Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setWindowTitle(QStringLiteral("Сохранить как"));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setWindowTitle(QStringLiteral("Открыть"));
    }
    dialog.setNameFilters(nameFilters(filter_));
    // Every time the dialog opens on the first file type, the default one.
    filterIndex_ = 1;
    const QFileInfo proposed(fileName_);
    QString folder;
    if (StartFolder) {
        const QString wanted = StartFolder();
        folder = !wanted.isEmpty() && QFileInfo(wanted).isDir() ? wanted : QDir::homePath();
    } else {
        folder = !fileName_.isEmpty() && proposed.isAbsolute() ? proposed.absolutePath() : QDir::currentPath();
    }
    dialog.setDirectory(folder);
    if (!fileName_.isEmpty()) dialog.selectFile(proposed.fileName());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace qv
