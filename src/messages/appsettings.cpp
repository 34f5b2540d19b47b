/*
 * Reads and writes the program's preferences in an INI file, opening a fresh QSettings on that
 * file for each call, so every getter sees what the last setter stored. Plain values sit at the
 * top level with fixed defaults. Window geometry and splitter sizes go under a "windows" group
 * keyed by the caller's key, and last folders go under a "lastFolders/" prefix, one entry per
 * kind.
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
    // Without a stored value, autoUpdates and checkUpdatesAtStart read as on, and emulatorMidiThru
    // as off.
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
    // Defaults to 0; the stored index is not checked against any range here.
    return settingsFile().value(QStringLiteral("selectedActionIndex"), 0).toInt();
}

void setSelectedActionIndex(int index)
{
    settingsFile().setValue(QStringLiteral("selectedActionIndex"), index);
}

bool checkUpdatesAtStart()
{
    return settingsFile().value(QStringLiteral("checkUpdatesAtStart"), true).toBool();
}

void setCheckUpdatesAtStart(bool on)
{
    settingsFile().setValue(QStringLiteral("checkUpdatesAtStart"), on);
}

QString midiInput()
{
    return settingsFile().value(QStringLiteral("midiInput")).toString();
}

void setMidiInput(const QString &name)
{
    settingsFile().setValue(QStringLiteral("midiInput"), name);
}

bool emulatorMidiThru()
{
    return settingsFile().value(QStringLiteral("emulatorMidiThru"), false).toBool();
}

void setEmulatorMidiThru(bool on)
{
    settingsFile().setValue(QStringLiteral("emulatorMidiThru"), on);
}

WindowState windowState(const QString &key)
{
    QSettings settings = settingsFile();
    settings.beginGroup(QStringLiteral("windows"));
    // A geometry never stored reads as a null QRect, which lets the caller tell a window never
    // kept from one that was.
    return {settings.value(key + QStringLiteral("Geometry")).toRect(),
            settings.value(key + QStringLiteral("Maximized"), false).toBool()};
}

void setWindowState(const QString &key, const WindowState &state)
{
    QSettings settings = settingsFile();
    // beginGroup prefixes each key: key "main" stores "windows/mainGeometry" and
    // "windows/mainMaximized".
    settings.beginGroup(QStringLiteral("windows"));
    settings.setValue(key + QStringLiteral("Geometry"), state.geometry);
    settings.setValue(key + QStringLiteral("Maximized"), state.maximized);
}

QList<int> splitterSizes(const QString &key, const QString &name)
{
    QSettings settings = settingsFile();
    settings.beginGroup(QStringLiteral("windows"));
    QList<int> sizes;
    // A hand-edited or damaged entry counts as never kept.
    for (const QString &text : settings.value(key + QLatin1Char('.') + name).toStringList()) {
        bool ok = false;
        // " 120" trims to 120, while "12x" or "-5" empties the whole list instead of returning
        // part of it.
        const int size = text.trimmed().toInt(&ok);
        if (!ok || size < 0)
            return {};
        sizes << size;
    }
    return sizes;
}

void setSplitterSizes(const QString &key, const QString &name, const QList<int> &sizes)
{
    QSettings settings = settingsFile();
    settings.beginGroup(QStringLiteral("windows"));
    QStringList texts;
    for (const int size : sizes)
        texts << QString::number(size);
    // Saved as number strings under key + "." + name, the form splitterSizes reads back and
    // checks.
    settings.setValue(key + QLatin1Char('.') + name, texts);
}

QStringList recentFiles()
{
    return settingsFile().value(QStringLiteral("recentFiles")).toStringList();
}

void setRecentFiles(const QStringList &paths)
{
    settingsFile().setValue(QStringLiteral("recentFiles"), paths);
}

QString lastFolder(const QString &kind)
{
    return settingsFile().value(QStringLiteral("lastFolders/") + kind).toString();
}

void setLastFolder(const QString &kind, const QString &folder)
{
    // The slash makes each kind its own key inside the lastFolders group.
    settingsFile().setValue(QStringLiteral("lastFolders/") + kind, folder);
}

} // namespace AppSettings
