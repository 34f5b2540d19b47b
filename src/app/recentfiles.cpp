/*
 * Keeps the recent-files list: a new path is put in front with no duplicates and at most MaxCount
 * entries, and entries whose files are gone are dropped.
 */
#include "recentfiles.h"

#include "appsettings.h"

#include <QFileInfo>

namespace RecentFiles {

QStringList added(const QStringList &list, const QString &path)
{
    // Comparing absolute paths makes "show.txt" and "./show.txt" count as one entry. With 8
    // entries already stored, adding a new path drops the oldest.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList result{absolute};
    for (const QString &entry : list) {
        if (result.size() >= MaxCount)
            break;
        if (QFileInfo(entry).absoluteFilePath() != absolute)
            result << entry;
    }
    return result;
}

QStringList existing(const QStringList &list)
{
    QStringList result;
    for (const QString &entry : list) {
        if (QFileInfo(entry).isFile())
            result << entry;
    }
    return result;
}

QStringList load()
{
    const QStringList stored = AppSettings::recentFiles();
    const QStringList kept = existing(stored).mid(0, MaxCount);
    // Writes back only when something was dropped or cut, so an unchanged list is not stored
    // again.
    if (kept != stored)
        store(kept);
    return kept;
}

void store(const QStringList &list)
{
    AppSettings::setRecentFiles(list);
}

} // namespace RecentFiles
