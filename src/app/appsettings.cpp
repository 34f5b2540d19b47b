/*
 * Reads and writes single keys of an INI file in the working directory. Each call opens a fresh
 * QSettings, so nothing is cached and every getter sees what the last setter stored, even across
 * instances.
 */
#include "appsettings.h"

#include <QSettings>

namespace {

// Relative on purpose: the file belongs to the working directory the program runs in.
QSettings settingsFile()
{
    return QSettings(QStringLiteral("./config.ini"), QSettings::IniFormat);
}

} // namespace

namespace AppSettings {

bool autoUpdates()
{
    return settingsFile().value(QStringLiteral("autoUpdates"), true).toBool();
}

void setAutoUpdates(bool on)
{
    // The temporary QSettings writes the value out when it is destroyed at the end of the
    // statement.
    settingsFile().setValue(QStringLiteral("autoUpdates"), on);
}

int selectedActionIndex()
{
    return settingsFile().value(QStringLiteral("selectedActionIndex"), 0).toInt();
}

void setSelectedActionIndex(int index)
{
    settingsFile().setValue(QStringLiteral("selectedActionIndex"), index);
}

QStringList recentFiles()
{
    // A missing key gives an empty list.
    return settingsFile().value(QStringLiteral("recentFiles")).toStringList();
}

void setRecentFiles(const QStringList &paths)
{
    settingsFile().setValue(QStringLiteral("recentFiles"), paths);
}

QString lastFolder(const QString &kind)
{
    // Each kind has its own key under the lastFolders group, so kinds never overwrite one another;
    // an unknown kind gives an empty string.
    return settingsFile().value(QStringLiteral("lastFolders/") + kind).toString();
}

void setLastFolder(const QString &kind, const QString &folder)
{
    settingsFile().setValue(QStringLiteral("lastFolders/") + kind, folder);
}

} // namespace AppSettings
