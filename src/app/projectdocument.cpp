/*
 * Binds the rule table on screen to a project file. It writes the remarks, the table stream built
 * by the window and the channel aliases into one file, and loads such a file back in. The saved
 * state is m_changedElsewhere together with the EditHistory clean flag. titleChanged is sent only
 * when that state, or the path, changes. Rows that the loader queues arrive after open() returns,
 * so the saved state is set again on a queued call; an edit made before that call arrives cancels
 * it. Every failure path tells the user and leaves the path and the tables as they were.
 */
#include "projectdocument.h"

#include "aliasstore.h"
#include "edithistory.h"
#include "messages.h"
#include "projectfile.h"
#include "ruletable.h"
#include "tablestream.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardItemModel>

#include <utility>

namespace {

const QString FileDialogTitle = QStringLiteral("Open File");
const QString FileFilter = QStringLiteral("Text files (*.txt);;All files (*)");

// Takes column 0 of at most RuleTable::RowCount rows and skips rows with no item, so the map can
// have gaps.
QMap<int, QString> remarkCells(const QStandardItemModel *remarks)
{
    QMap<int, QString> cells;
    for (int r = 0; r < qMin(remarks->rowCount(), RuleTable::RowCount); ++r) {
        if (const QStandardItem *item = remarks->item(r, 0))
            cells.insert(r, item->text());
    }
    return cells;
}

// Writes on after a short write, so that a failure leaves its reason in errorString().
bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    // A write that returns 0 or -1 ends the loop with false, so it cannot spin forever on a device
    // that accepts nothing.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

ProjectDocument::ProjectDocument(QStandardItemModel *remarks, EditHistory *history, AliasStore *aliases,
                                 StreamBuilder buildStream, RecordLoader loadRecords, QObject *parent)
    : QObject(parent), m_remarks(remarks), m_history(history), m_aliases(aliases),
      m_buildStream(std::move(buildStream)), m_loadRecords(std::move(loadRecords))
{
    if (history) {
        // The first connection updates the title. The second drops a queued saved state when the
        // user edits before it arrives, so a queued setSaved cannot mark an edited table as saved.
        connect(history, &EditHistory::cleanChanged, this, &ProjectDocument::update);
        connect(history, &EditHistory::cleanChanged, this, [this](bool clean) {
            if (!clean)
                m_savePending = false;
        });
    }
}

const QString ProjectDocument::BoxTableName = QStringLiteral("ZKQ-1024 table");
const QString ProjectDocument::RecoveredTableName = QStringLiteral("Recovered table");

void ProjectDocument::setPath(const QString &path)
{
    // Binding to a real file ends any untitled name. An empty path keeps that name, so a box table
    // stays named after a cancelled dialog.
    if (!path.isEmpty())
        m_untitledName.clear();
    if (path == m_path)
        return;
    m_path = path;
    // Syncs the remembered state so the next update() compares against the state under the new
    // title.
    m_wasModified = isModified();
    Q_EMIT titleChanged();
}

bool ProjectDocument::save()
{
    if (m_path.isEmpty())
        return saveAs();
    return saveTo(m_path);
}

void ProjectDocument::startUntitled(const QString &name)
{
    m_untitledName = name;
    m_path.clear();
    m_wasModified = isModified();
    Q_EMIT titleChanged();
}

QString ProjectDocument::displayName() const
{
    if (!m_path.isEmpty())
        return QFileInfo(m_path).fileName();
    return m_untitledName.isEmpty() ? QStringLiteral("Untitled") : m_untitledName;
}

void ProjectDocument::tableFromBox()
{
    // Read before startUntitled, which clears the path.
    const bool hadFile = !m_path.isEmpty();
    startUntitled(BoxTableName);
    // Queued behind the rows of the table: saving now would replace the file's remarks
    // and rules with the box's, so the table counts as unsaved.
    if (hadFile)
        QMetaObject::invokeMethod(this, &ProjectDocument::markModified, Qt::QueuedConnection);
}

bool ProjectDocument::saveAs()
{
    // Building the stream first means no dialog opens for a table that cannot be saved.
    const QByteArray stream = m_buildStream();
    if (stream.isEmpty())
        return false;
    QString path = Messages::saveFileName(LastFolders::Kind::Project, FileDialogTitle, FileFilter);
    // Adds ".txt" when the name lacks it in any case. For example, "show" becomes "show.txt",
    // while "SHOW.TXT" is kept as it is.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        path += QLatin1String(".txt");
        // The dialog asked about the name without ".txt": ask before replacing this one.
        if (QFileInfo::exists(path)
            && !Messages::confirm(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                      .arg(QFileInfo(path).fileName())))
            path.clear();
    }
    if (path.isEmpty()) {
        // A cancelled dialog unbinds the window from its file, so the next Save asks again.
        setPath(path);
        return false;
    }
    return write(path, stream);
}

bool ProjectDocument::saveTo(const QString &path)
{
    const QByteArray stream = m_buildStream();
    if (stream.isEmpty())
        return false;
    return write(path, stream);
}

bool ProjectDocument::write(const QString &path, const QByteArray &stream)
{
    const QByteArray bytes = contents(stream);
    // One atomic replacement: a failure part-way leaves the former file as it was.
    QSaveFile file(path);
    // The checks short-circuit, so errorString() reports the first step that failed. Without
    // commit the temporary file is discarded.
    if (!file.open(QIODevice::WriteOnly) || !writeAll(file, bytes) || !file.commit()) {
        qDebug() << "Saving the project failed:" << path << file.errorString();
        Messages::critical(QStringLiteral("Error"), QStringLiteral("Cannot save the file: ") + file.errorString());
        return false;
    }
    // The file becomes the document's only after the commit succeeds.
    setPath(path);
    setSaved();
    Q_EMIT fileUsed(path);
    Messages::information(QStringLiteral("Success"), QStringLiteral("File has been saved successfully."));
    return true;
}

void ProjectDocument::openWithDialog()
{
    if (!maybeKeepUnsavedChanges())
        return;
    const QString path = Messages::openFileName(LastFolders::Kind::Project, FileDialogTitle, FileFilter);
    if (path.isEmpty())
        setPath(path);
    else
        open(path);
}

namespace {

// A file that is not a whole project changes nothing: path, title, saved state, history
// and tables stay as they were.
bool refuseOpen(const QString &text)
{
    Messages::critical(QStringLiteral("Error"), text);
    return false;
}

} // namespace

bool ProjectDocument::open(const QString &path)
{
    const QString badStream = QStringLiteral("Failed to open the file. Please try again.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuseOpen(QStringLiteral("Cannot open file for reading."));
    // Reading one byte past the limit tells a file of exactly MaxFileSize bytes apart from a
    // larger one without reading the whole file.
    const QByteArray bytes = file.read(ProjectFile::MaxFileSize + 1);
    file.close();
    if (bytes.size() > ProjectFile::MaxFileSize)
        return refuseOpen(badStream);
    const ProjectFile::Contents contents = ProjectFile::parse(bytes);
    if (contents.error == ProjectFile::Error::NoStream)
        return refuseOpen(QStringLiteral("'download request' not found in the file."));
    if (contents.error != ProjectFile::Error::None)
        return refuseOpen(badStream);
    // A checksum mismatch is the one error the user may override; declining returns false and
    // changes nothing.
    if (!ProjectFile::checksumMatches(contents)
        && !Messages::confirm(QStringLiteral("The table in this file does not match its checksum: "
                                             "the file may be damaged.\nOpen it anyway?")))
        return false;

    // setSaved marks the rows written in place now. savedAfterQueuedRows marks again once the
    // queued rows are in, unless the user edited in between.
    setPath(path);
    apply(contents);
    savedAfterQueuedRows();
    setSaved();
    Q_EMIT fileUsed(path);
    return true;
}

void ProjectDocument::apply(const ProjectFile::Contents &contents)
{
    bool usable = false;
    const QStringList remarks = RuleTable::parseRemarks(contents.remarkText, &usable);
    // Remarks are applied only when the parse reports them usable; otherwise the current remarks
    // stay.
    if (usable)
        RuleTable::applyRemarks(m_remarks, remarks);

    // The file's channel names apply until the next read or start; the aliases file
    // changes only when the user confirms the alias dialog. Set first: the rows are
    // labelled with them as they go in.
    if (contents.hasAliases)
        m_aliases->setAliases(contents.aliases);
    m_loadRecords(TableStream::split(contents.stream));
    m_aliases->relabelCellsLater();
}

bool ProjectDocument::restore(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened is parsed as empty bytes and refused below along with damaged
    // ones.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(ProjectFile::MaxFileSize + 1) : QByteArray();
    const ProjectFile::Contents contents = ProjectFile::parse(bytes);
    if (bytes.size() > ProjectFile::MaxFileSize || contents.error != ProjectFile::Error::None)
        return refuseOpen(QStringLiteral("The recovery copy cannot be read; the table on screen was not changed."));
    apply(contents);
    // Called after apply so the recovered table gets the recovered name. Unlike open, a checksum
    // mismatch is not asked about here: any parse error refuses the copy.
    startUntitled(RecoveredTableName);
    // Queued behind the rows: the restored table is in no file until the user saves it.
    QMetaObject::invokeMethod(this, &ProjectDocument::markModified, Qt::QueuedConnection);
    return true;
}

QByteArray ProjectDocument::contents(const QByteArray &stream) const
{
    return ProjectFile::build(remarkCells(m_remarks), stream, m_aliases->aliases());
}

bool ProjectDocument::maybeKeepUnsavedChanges()
{
    if (!isModified())
        return true;
    // Save returns what save() returns, so a cancelled Save As dialog or a failed write also stops
    // the caller.
    switch (Messages::askSaveChanges(QStringLiteral("The table has unsaved changes.\nDo you want to save them?"))) {
    case Messages::SaveChoice::Save:
        return save();
    case Messages::SaveChoice::Discard:
        return true;
    case Messages::SaveChoice::Cancel:
        break;
    }
    return false;
}

void ProjectDocument::setSaved()
{
    // Clears both sources of "modified". The history may then report clean with no change, in
    // which case update() emits nothing.
    m_changedElsewhere = false;
    if (m_history)
        m_history->setClean();
    update();
}

void ProjectDocument::markModified()
{
    m_changedElsewhere = true;
    update();
}

void ProjectDocument::savedAfterQueuedRows()
{
    m_savePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // std::exchange reads the flag and clears it in one step, so a queued call that finds
            // it cleared by an edit does nothing.
            if (std::exchange(m_savePending, false))
                setSaved();
        },
        Qt::QueuedConnection);
}

QString ProjectDocument::windowTitle() const
{
    const QString app = QStringLiteral("Lumetra");
    const QString unsaved = isModified() ? QStringLiteral("*") : QString();
    // No file and no name gives just the application name, with "*" appended while unsaved.
    if (m_path.isEmpty() && m_untitledName.isEmpty())
        return app + unsaved;
    return displayName() + unsaved + QStringLiteral(" - ") + app;
}

bool ProjectDocument::historyClean() const
{
    // With no history, or once the history object is gone, only m_changedElsewhere can make the
    // document modified.
    return !m_history || m_history->isClean();
}

void ProjectDocument::update()
{
    const bool modified = isModified();
    // The title is only re-announced when the modified state actually flips.
    if (modified == m_wasModified)
        return;
    m_wasModified = modified;
    Q_EMIT titleChanged();
}
