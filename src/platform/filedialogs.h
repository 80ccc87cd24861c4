// Open and save dialogs. Each dialog object lives as long as its window and
// remembers the file name last confirmed in it; every Execute shows a fresh
// Qt file dialog (never the desktop's native one, so that the same dialog
// appears everywhere) named like the dialog object. The dialog tells file
// types and icons by the names alone: it never opens a file it lists, so a
// folder like /proc or /dev cannot make it wait.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

#include "platform/guard.h"

class QWidget;

namespace qv {

// A dialog's file name as the file system spells it.
std::string fileSystemPath(const QString& name);

// The same file, whatever way the names lead to it.
bool sameFile(const QString& a, const QString& b);

class FileDialog : public QObject {
public:
    enum class Kind { Open, Save };

    FileDialog(const char* name, Kind kind, QWidget* owner);

    Kind kind() const { return kind_; }

    // Appended to a confirmed name that has no extension ("dmf").
    QString DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const QString& ext) { defaultExt_ = ext; }

    // "description|pattern|description|pattern": the pattern "*.*" stands for
    // every file, with or without an extension.
    QString Filter() const { return filter_; }
    void SetFilter(const QString& filter) { filter_ = filter; }

    // The file type (1-based, in the order of the filter string) chosen when
    // the name was confirmed.
    int FilterIndex() const { return filterIndex_; }

    // The proposed name, and after a confirmation the confirmed one (a full path).
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }

    // Where the dialog opens. When set, the folder it returns if that is an
    // existing folder, else the user's home folder; the proposed name (without
    // its folder) is selected there. Unset: the folder of the proposed name.
    std::function<QString()> StartFolder;

    // Asked first when the user confirms `name` (with the default extension):
    // false keeps the dialog open for another name.
    std::function<bool(const QString& name)> OnAccept;

    // Runs when the user confirms a name, before the dialog closes; FileName()
    // then holds the confirmed name.
    Handler OnConfirm;

    // Shows the dialog modally. True when the user confirmed a name.
    bool Execute();

    // The Qt name filters of a filter string of the form above.
    static QStringList nameFilters(const QString& filter);
    // `path` with the default extension appended when its name has none.
    QString withDefaultExt(const QString& path) const;

private:
    class Dialog;
    Kind kind_;
    QWidget* owner_;
    QString defaultExt_;
    QString filter_;
    QString fileName_;
    int filterIndex_ = 1;
};

}  // namespace qv
