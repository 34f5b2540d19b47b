// The list of project files opened or saved last, newest first, kept in "./config.ini".
#pragma once

#include <QString>
#include <QStringList>

namespace RecentFiles {

constexpr int MaxCount = 8;

// The list with path in front: once only, compared as absolute paths, at most MaxCount.
QStringList added(const QStringList &list, const QString &path);
// The entries that still name a file.
QStringList existing(const QStringList &list);

// The stored list, cleared of files that no longer exist (and stored so).
QStringList load();
void store(const QStringList &list);

} // namespace RecentFiles
