// The project the window shows: its file, whether the table still holds what that file
// holds, opening and saving it, and the question before unsaved changes would be lost.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "projectfile.h"

#include <functional>

class AliasStore;
class EditHistory;
class QStandardItemModel;

class ProjectDocument : public QObject
{
    Q_OBJECT
public:
    // What the window lends the document: the table stream of the rules (empty when the
    // table cannot be saved; the window has told the user why) and the loader of decoded rows.
    using StreamBuilder = std::function<QByteArray()>;
    using RecordLoader = std::function<void(const QList<QByteArray> &)>;

    ProjectDocument(QStandardItemModel *remarks, EditHistory *history, AliasStore *aliases,
                    StreamBuilder buildStream, RecordLoader loadRecords, QObject *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);

    // Names of tables that belong to no file, as title and status line show them.
    static const QString BoxTableName;
    static const QString RecoveredTableName;
    // The table on screen now belongs to no file: a new one (no name), the box's or a
    // recovered one. Save then asks for a file name.
    void startUntitled(const QString &name);
    // "show1.txt", the name of an unbound table, or "Untitled".
    QString displayName() const;
    // The table came from the box and has not been saved to a file since.
    bool isBoxTable() const { return m_path.isEmpty() && m_untitledName == BoxTableName; }

    // A table from the box replaced the one on screen: it is not the file's, so the window
    // lets go of the file, and counts the table as unsaved when it replaced a file's.
    void tableFromBox();

    // Save File, Save File As and Open File with their file dialogs.
    bool save();
    bool saveAs();
    void openWithDialog();
    // The same on a given path, without a dialog.
    bool saveTo(const QString &path);
    bool open(const QString &path);
    // Loads a recovery copy as an unsaved table bound to no file; false (the user told)
    // when it cannot be read.
    bool restore(const QString &path);
    // The project file of the table on screen with the given table stream.
    QByteArray contents(const QByteArray &stream) const;

    // Before unsaved changes would be thrown away, lets the user save them, discard them or
    // cancel; false when the user cancels or the save fails: the caller must then stop.
    bool maybeKeepUnsavedChanges();

    // Unsaved: an edit not undone since the last save or open, or a table that came from
    // elsewhere (the box) in place of the file's.
    bool isModified() const { return m_changedElsewhere || !historyClean(); }
    // The table now holds what the file holds.
    void setSaved();
    // A change no edit step records (the alias list, say).
    void markModified();

    // Rows a load has queued: once they are in, the document counts as saved (unless the
    // user edited the table meanwhile).
    void savedAfterQueuedRows();

    // "Lumetra", "show.txt - Lumetra" or "ZKQ-1024 table - Lumetra", with "*" after the
    // first name while unsaved.
    QString windowTitle() const;

Q_SIGNALS:
    // The path or the saved state changed: the window title follows.
    void titleChanged();
    // A file was opened or saved: the recent-files list takes it.
    void fileUsed(const QString &path);

private:
    // Writes the project; only a file written whole becomes the document's file.
    bool write(const QString &path, const QByteArray &stream);
    void apply(const ProjectFile::Contents &contents);
    bool historyClean() const;
    void update();

    QStandardItemModel *m_remarks;
    QPointer<EditHistory> m_history;
    AliasStore *m_aliases;
    StreamBuilder m_buildStream;
    RecordLoader m_loadRecords;
    QString m_path;
    QString m_untitledName;
    bool m_changedElsewhere = false;
    bool m_wasModified = false;
    // A saved state queued behind the rows; dropped when the user edits before it comes
    // (rows written in place are there at once, and can be edited at once).
    bool m_savePending = false;
};
