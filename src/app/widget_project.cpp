// Widget: project files and unsaved changes, forwarded to the project document.
#include "widget.h"

#include "aliasstore.h"
#include "projectdocument.h"

#include <utility>

void Widget::setupProject()
{
    projectDocument = new ProjectDocument(
        remarkModel, editHistory, aliasStore,
        [this] { return send_ini(2) == 0 ? QByteArray() : std::exchange(tableStream, QByteArray()); },
        [this](const QList<QByteArray> &records) { loadRecords(records); }, this);
    connect(projectDocument, &ProjectDocument::titleChanged, this, &Widget::updateWindowTitle);
}

bool Widget::save_file() { return projectDocument->save(); }
bool Widget::save_As_file() { return projectDocument->saveAs(); }
void Widget::open_midi_file() { projectDocument->openWithDialog(); }
bool Widget::saveProject(const QString &path) { return projectDocument->saveTo(path); }
bool Widget::openProject(const QString &path) { return projectDocument->open(path); }
bool Widget::maybeKeepUnsavedChanges() { return projectDocument->maybeKeepUnsavedChanges(); }
void Widget::updateWindowTitle() { setWindowTitle(projectDocument->windowTitle()); }
