/*
 * Copies a picture into a folder. It reuses an existing file whose bytes match, and otherwise
 * picks the first free name among name, name-2, name-3 and so on. failureText turns a failed
 * Result into a message for the user.
 */
#include "picturestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace PictureStore {

namespace {

// More differing pictures of one name than anyone keeps; beyond it the copy is refused.
constexpr int MaxNameVariants = 1000;

} // namespace

QString defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/pix");
}

QString failureText(const Result &result, const QString &folder)
{
    switch (result.outcome) {
    case Outcome::CannotCreateFolder: return QStringLiteral("Failed to create directory %1").arg(folder);
    case Outcome::CannotCopy: return QStringLiteral("Failed to copy the file to pix dir");
    case Outcome::Stored: break;
    }
    return {};
}

bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // Sizes are compared before opening, so files of different length are never read. Files of
    // equal length are then compared in 64 KiB chunks.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunk = 64 * 1024;
    while (!fa.atEnd()) {
        if (fa.read(chunk) != fb.read(chunk))
            return false;
    }
    return true;
}

Result store(const QString &source, const QString &folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return {Outcome::CannotCreateFolder, {}};
    const QFileInfo info(source);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QDir dir(folder);
    for (int n = 1; n <= MaxNameVariants; ++n) {
        // For photo.png the candidates are photo.png, photo-2.png, photo-3.png and so on.
        // completeBaseName keeps inner dots, so a.b.png gives a.b-2.png.
        const QString name = n == 1 ? info.fileName() : QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix);
        const QString target = dir.filePath(name);
        if (QFileInfo::exists(target)) {
            if (sameContent(source, target))
                return {Outcome::Stored, target};
            // A name already taken by a file with other bytes is skipped, never overwritten.
            continue;
        }
        if (!QFile::copy(source, target))
            return {Outcome::CannotCopy, {}};
        return {Outcome::Stored, target};
    }
    // When all 1000 names are taken by differing files, the result is CannotCopy.
    return {Outcome::CannotCopy, {}};
}

} // namespace PictureStore
