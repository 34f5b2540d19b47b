// The application settings file "./config.ini", read afresh on every use.
#pragma once

#include <QStringList>

namespace AppSettings {

bool autoUpdates();                  // default true
void setAutoUpdates(bool on);
int selectedActionIndex();           // default 0
void setSelectedActionIndex(int index);
bool checkUpdatesAtStart();         // default true
void setCheckUpdatesAtStart(bool on);
QStringList recentFiles();           // default none
void setRecentFiles(const QStringList &paths);

} // namespace AppSettings
