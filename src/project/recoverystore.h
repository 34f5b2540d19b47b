// Recovery copies of unsaved work: one project file per running program in a folder of the
// application data, written whole or not at all, and the copies that a program which ended
// without cleaning up (a crash, a power cut, a kill) left behind.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QString>

#include <memory>

class RecoveryStore
{
public:
    // A copy left behind by a program that no longer runs.
    struct Found
    {
        QString path;        // the copy, in the project-file layout
        QDateTime written;
        QString source;      // the name of the table it was made from ("show1.txt", ...)
        int rulesInUse = 0;
    };

    // The folder the copies go to; this program's own copy is made on the first write.
    explicit RecoveryStore(const QString &folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    // Writes this program's copy atomically; false with the reason in error() on failure.
    bool write(const QByteArray &projectBytes, const QString &source, int rulesInUse, const QDateTime &when);
    // Removes this program's copy, if any.
    void remove();
    bool hasCopy() const;
    QString copyPath() const { return m_copyPath; }
    QString error() const { return m_error; }

    // Copies in the folder whose programs have ended, newest first; never this program's own.
    QList<Found> leftBehind() const;
    // Deletes a copy found by leftBehind().
    static void discard(const Found &found);

    // The application data folder's "recovery" subfolder.
    static QString defaultFolder();

private:
    QString m_folder;
    QString m_copyPath;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
};
