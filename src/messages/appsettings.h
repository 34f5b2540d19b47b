// The application settings file "./config.ini", read afresh on every use.
#pragma once

#include <QList>
#include <QRect>
#include <QStringList>

namespace AppSettings {

bool autoUpdates();                  // default true
void setAutoUpdates(bool on);
int selectedActionIndex();           // default 0
void setSelectedActionIndex(int index);
bool checkUpdatesAtStart();         // default true
void setCheckUpdatesAtStart(bool on);
// Where a window was last, under windows/<key>; an invalid geometry when never kept.
struct WindowState
{
    QRect geometry;         // without the frame; the size before maximizing when maximized
    bool maximized = false;
};
WindowState windowState(const QString &key);
void setWindowState(const QString &key, const WindowState &state);
// Sizes of a window's splitter `name`, under windows/<key>.<name>; empty when never kept.
QList<int> splitterSizes(const QString &key, const QString &name);
void setSplitterSizes(const QString &key, const QString &name, const QList<int> &sizes);
QStringList recentFiles();           // default none
void setRecentFiles(const QStringList &paths);
QString midiInput();                 // the chosen MIDI input by name; default none
void setMidiInput(const QString &name);
bool emulatorMidiThru();             // the emulator's "Thru"; default false
void setEmulatorMidiThru(bool on);
QString lastFolder(const QString &kind);   // default none
void setLastFolder(const QString &kind, const QString &folder);

} // namespace AppSettings
