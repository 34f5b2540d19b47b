// The application settings file "./config.ini", read afresh on every use.
#pragma once

#include <QStringList>

namespace AppSettings {

bool autoUpdates();                  // default true
void setAutoUpdates(bool on);
int selectedActionIndex();           // default 0
void setSelectedActionIndex(int index);
QStringList recentFiles();           // default none
void setRecentFiles(const QStringList &paths);
QString lastFolder(const QString &kind);   // default none
void setLastFolder(const QString &kind, const QString &folder);

} // namespace AppSettings
