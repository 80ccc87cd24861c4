// The list files the user opened or saved last, and the last folder used,
// kept in the user's settings between runs.
#pragma once

#include <QString>

#include <vector>

namespace qv {

// The most list files "Последние файлы" shows.
inline constexpr int kMostRecentFiles = 10;

struct RecentFile {
    QString path;   // absolute
    bool criteria;  // opened or saved as the criteria list, else as the alternatives list
};

// Newest first, at most kMostRecentFiles.
std::vector<RecentFile> recentFiles();
// Puts `path` first (a file appears once, as the list it was used for last)
// and makes its folder the last folder used.
void rememberRecentFile(const QString& path, bool criteria);
// The folder of the list file last opened or saved successfully; empty when none.
QString lastFolderUsed();

}  // namespace qv
