/*
 * Maps each Kind to its own settings key and resolves where a dialog starts: the stored folder
 * while it still exists, then a standard location, then home. remember stores the folder of the
 * chosen file under the same key.
 */
#include "lastfolders.h"

#include "appsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace LastFolders {

namespace {

QString key(Kind kind)
{
    switch (kind) {
    case Kind::Project: return QStringLiteral("project");
    case Kind::Csv: return QStringLiteral("csv");
    case Kind::Json: return QStringLiteral("json");
    case Kind::Fixture: return QStringLiteral("fixture");
    case Kind::Picture: return QStringLiteral("picture");
    case Kind::Firmware: return QStringLiteral("firmware");
    case Kind::Download: return QStringLiteral("download");
    }
    // Reached only for a value outside the seven enumerators, which would then all share the key
    // "other".
    return QStringLiteral("other");
}

bool isFolder(const QString &path)
{
    // An empty stored value counts as no folder, and a deleted or renamed folder fails isDir, so
    // both fall through to the defaults.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString folder(Kind kind)
{
    const QString last = AppSettings::lastFolder(key(kind));
    if (isFolder(last))
        return last;
    const QString standard = QStandardPaths::writableLocation(
        kind == Kind::Download ? QStandardPaths::DownloadLocation : QStandardPaths::DocumentsLocation);
    return isFolder(standard) ? standard : QDir::homePath();
}

QString start(Kind kind, const QString &proposedName)
{
    const QString dir = folder(kind);
    return proposedName.isEmpty() ? dir : QDir(dir).filePath(proposedName);
}

void remember(Kind kind, const QString &chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    // Only the parent folder is stored, so choosing /a/b/x.csv makes /a/b the next start for that
    // kind.
    AppSettings::setLastFolder(key(kind), QFileInfo(chosenPath).absolutePath());
}

} // namespace LastFolders
