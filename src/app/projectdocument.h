// The project the window shows: its file, whether the table still holds what that file
// holds, and the question before unsaved changes would be lost.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class EditHistory;

class ProjectDocument : public QObject
{
    Q_OBJECT
public:
    explicit ProjectDocument(EditHistory *history, QObject *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);

    // Unsaved: an edit not undone since the last save or open, or a table that came from
    // elsewhere (the box) in place of the file's.
    bool isModified() const { return m_changedElsewhere || !historyClean(); }
    // The table now holds what the file holds.
    void setSaved();
    // A change no edit step records (the alias list, say).
    void markModified();

    // Rows a load has queued: once they are in, the document counts as saved (a file was
    // opened) or, when it has a file, as unsaved (the table came from the box).
    void savedAfterQueuedRows();
    void replacedAfterQueuedRows();

    // "Lumetra" or "show.txt - Lumetra", with "*" after the first name while unsaved.
    QString windowTitle() const;

Q_SIGNALS:
    // The path or the saved state changed: the window title follows.
    void titleChanged();

private:
    bool historyClean() const;
    void update();

    QPointer<EditHistory> m_history;
    QString m_path;
    bool m_changedElsewhere = false;
    bool m_wasModified = false;
};
