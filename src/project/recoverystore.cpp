/*
 * The first write creates the folder, locks session-<ms>-<pid>.lock and fixes the copy's path,
 * which later writes reuse. Each write replaces the .txt copy through QSaveFile and then records
 * the time, the source and the rule count in an .ini beside it. leftBehind lists the other session
 * copies whose lock it can take, which means no running program holds them, and reads their .ini
 * files. discard deletes all three files of such a copy.
 */
#include "recoverystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString CopySuffix = QStringLiteral(".txt");
const QString InfoSuffix = QStringLiteral(".ini");
const QString LockSuffix = QStringLiteral(".lock");

QString basePath(const QString &copyPath)
{
    // Strips the .txt suffix: session-5-42.txt gives session-5-42, and the .ini and .lock names
    // are built from that.
    return copyPath.left(copyPath.size() - CopySuffix.size());
}

} // namespace

RecoveryStore::RecoveryStore(const QString &folder) : m_folder(folder) {}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

bool RecoveryStore::write(const QByteArray &projectBytes, const QString &source, int rulesInUse, const QDateTime &when)
{
    // Stays empty until a lock is taken, so a failed mkpath or lock is tried again on the next
    // write.
    if (m_copyPath.isEmpty()) {
        if (!QDir().mkpath(m_folder)) {
            m_error = QStringLiteral("cannot create the folder %1").arg(m_folder);
            return false;
        }
        // The lock tells other programs that this copy's owner still runs.
        const QString base = QDir(m_folder).filePath(
            QStringLiteral("session-%1-%2").arg(when.toMSecsSinceEpoch()).arg(QCoreApplication::applicationPid()));
        auto lock = std::make_unique<QLockFile>(base + LockSuffix);
        // With a stale time of 0 the lock is never taken over for its age, however long this
        // session runs.
        lock->setStaleLockTime(0);
        // tryLock(0) fails at once instead of waiting, and the copy path stays empty.
        if (!lock->tryLock(0)) {
            m_error = QStringLiteral("cannot lock %1").arg(base + LockSuffix);
            return false;
        }
        m_lock = std::move(lock);
        m_copyPath = base + CopySuffix;
    }
    QSaveFile file(m_copyPath);
    // QSaveFile replaces the file only on commit, so a failed or short write leaves the earlier
    // copy as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(projectBytes) != projectBytes.size() || !file.commit()) {
        m_error = file.errorString();
        return false;
    }
    // The info is written after the copy, so a copy can exist without it; leftBehind then uses the
    // file's modification time.
    QSettings info(basePath(m_copyPath) + InfoSuffix, QSettings::IniFormat);
    info.setValue(QStringLiteral("written"), when.toUTC().toString(Qt::ISODateWithMs));
    info.setValue(QStringLiteral("source"), source);
    info.setValue(QStringLiteral("rulesInUse"), rulesInUse);
    info.sync();
    return true;
}

void RecoveryStore::remove()
{
    if (m_copyPath.isEmpty())
        return;
    QFile::remove(m_copyPath);
    QFile::remove(basePath(m_copyPath) + InfoSuffix);
    // The lock is released only after the copy and its info are gone, so no other program finds
    // this copy unlocked.
    m_lock.reset();
    // With the path cleared, the next write starts a new session name and lock.
    m_copyPath.clear();
}

bool RecoveryStore::hasCopy() const
{
    // False as well when the file was removed from outside after it was written.
    return !m_copyPath.isEmpty() && QFileInfo::exists(m_copyPath);
}

QList<RecoveryStore::Found> RecoveryStore::leftBehind() const
{
    QList<Found> found;
    const QFileInfoList copies = QDir(m_folder).entryInfoList({QStringLiteral("session-*") + CopySuffix}, QDir::Files);
    for (const QFileInfo &copy : copies) {
        // Skips this program's own copy, which it still holds locked.
        if (copy.absoluteFilePath() == QFileInfo(m_copyPath).absoluteFilePath())
            continue;
        const QString base = basePath(copy.absoluteFilePath());
        // A lock we can take belongs to no running program (a stale one is taken over).
        QLockFile lock(base + LockSuffix);
        // Only a program that is gone leaves a lock to take, however old it is.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        // Released at once, because taking the lock was only a test of whether its owner still
        // runs.
        lock.unlock();
        const QSettings info(base + InfoSuffix, QSettings::IniFormat);
        QDateTime written = QDateTime::fromString(info.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
        if (!written.isValid())
            written = copy.lastModified();
        found << Found{copy.absoluteFilePath(), written, info.value(QStringLiteral("source")).toString(),
                       info.value(QStringLiteral("rulesInUse")).toInt()};
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.written > b.written; });
    return found;
}

void RecoveryStore::discard(const Found &found)
{
    const QString base = basePath(found.path);
    QFile::remove(found.path);
    QFile::remove(base + InfoSuffix);
    // The lock file goes last, after the copy and its info.
    QFile::remove(base + LockSuffix);
}
