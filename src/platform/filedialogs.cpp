#include "platform/filedialogs.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace qv {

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
                fire(owner_.OnConfirm);
            }
        }
        QFileDialog::done(result);
    }

private:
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
    Dialog dialog(*this, owner_);
    dialog.setObjectName(objectName());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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
    if (!fileName_.isEmpty()) {
        const QFileInfo info(fileName_);
        dialog.setDirectory(info.isAbsolute() ? info.absolutePath() : QDir::currentPath());
        dialog.selectFile(info.fileName());
    } else {
        dialog.setDirectory(QDir::currentPath());
    }
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace qv
