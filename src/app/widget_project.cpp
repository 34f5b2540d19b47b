// Widget: project files and unsaved changes, forwarded to the project document.
#include "widget.h"

#include "aliasstore.h"
#include "mainwindow.h"
#include "devicesession.h"
#include "projectdocument.h"
#include "recentfiles.h"
#include "recoverykeeper.h"
#include "rulechanges.h"

#include <QStandardItemModel>
#include <QTimer>

#include <utility>

void Widget::setupProject()
{
    // The document gets two callbacks: one builds the table stream for saving, empty when
    // send_ini(2) returns 0, and moves tableStream out with std::exchange so the member is left
    // empty after each save; the other loads the records read from a project file.
    projectDocument = new ProjectDocument(
        remarkModel, editHistory, aliasStore,
        [this] { return send_ini(2) == 0 ? QByteArray() : std::exchange(tableStream, QByteArray()); },
        [this](const QList<QByteArray> &records) { loadRecords(records); }, this);
    connect(projectDocument, &ProjectDocument::titleChanged, this, &Widget::updateWindowTitle);
    connect(projectDocument, &ProjectDocument::fileUsed, this, &Widget::rememberFile);
    // The recent list is read from storage at startup, so the menu shows it before any file is
    // used.
    menuWindow->setRecentFiles(RecentFiles::load());

    recovery = new RecoveryKeeper(this, RecoveryStore::defaultFolder());
    // Every change to the rules or remarks goes through one lambda to tableChanged, so the
    // recovery keeper has a single entry point for edits.
    const auto changed = [this] { recovery->tableChanged(); };
    connect(ruleChanges, &RuleChanges::rulesChanged, recovery, changed);
    connect(remarkModel, &QStandardItemModel::dataChanged, recovery, changed);
    connect(remarkModel, &QStandardItemModel::rowsInserted, recovery, changed);
    connect(remarkModel, &QStandardItemModel::rowsRemoved, recovery, changed);
    // Saved or back to clean: the copy goes at the next turn.
    connect(projectDocument, &ProjectDocument::titleChanged, recovery, changed);
    // A confirmed Set or a finished Read asks for a recovery write soon, as the table then matches
    // the box.
    connect(device, &DeviceSession::setConfirmed, recovery, &RecoveryKeeper::writeSoon);
    connect(device, &DeviceSession::tableRead, recovery, &RecoveryKeeper::writeSoon);
    // Once the window is up: the question needs it as its parent.
    QTimer::singleShot(0, recovery, &RecoveryKeeper::offerRestore);
}

void Widget::rememberFile(const QString &path)
{
    // The list is taken from storage rather than the menu, so another save of the list in between
    // is kept; the result is stored and shown.
    const QStringList list = RecentFiles::added(RecentFiles::load(), path);
    RecentFiles::store(list);
    menuWindow->setRecentFiles(list);
}

void Widget::openRecentFile(const QString &path)
{
    // The user may cancel at the unsaved-changes question; then nothing is opened and the list is
    // left as it is.
    if (!projectDocument->maybeKeepUnsavedChanges())
        return;
    if (!projectDocument->open(path)) {
        // A file that cannot be opened now is of no use in the list.
        QStringList list = RecentFiles::load();
        list.removeAll(path);
        RecentFiles::store(list);
        menuWindow->setRecentFiles(list);
    }
}

bool Widget::save_file() { return projectDocument->save(); }
bool Widget::save_As_file() { return projectDocument->saveAs(); }
void Widget::open_midi_file() { projectDocument->openWithDialog(); }
bool Widget::saveProject(const QString &path) { return projectDocument->saveTo(path); }
bool Widget::openProject(const QString &path) { return projectDocument->open(path); }
bool Widget::maybeKeepUnsavedChanges() { return projectDocument->maybeKeepUnsavedChanges(); }
void Widget::updateWindowTitle() { setWindowTitle(projectDocument->windowTitle()); }
