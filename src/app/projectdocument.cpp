#include "projectdocument.h"

#include "edithistory.h"

#include <QFileInfo>

ProjectDocument::ProjectDocument(EditHistory *history, QObject *parent) : QObject(parent), m_history(history)
{
    if (history)
        connect(history, &EditHistory::cleanChanged, this, &ProjectDocument::update);
}

void ProjectDocument::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_wasModified = isModified();
    Q_EMIT titleChanged();
}

void ProjectDocument::setSaved()
{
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
    QMetaObject::invokeMethod(this, &ProjectDocument::setSaved, Qt::QueuedConnection);
}

void ProjectDocument::replacedAfterQueuedRows()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Saving now would replace the file's remarks and rules with the box's.
            if (!m_path.isEmpty())
                markModified();
        },
        Qt::QueuedConnection);
}

QString ProjectDocument::windowTitle() const
{
    const QString app = QStringLiteral("Lumetra");
    const QString unsaved = isModified() ? QStringLiteral("*") : QString();
    return m_path.isEmpty() ? app + unsaved : QFileInfo(m_path).fileName() + unsaved + QStringLiteral(" - ") + app;
}

bool ProjectDocument::historyClean() const
{
    return !m_history || m_history->isClean();
}

void ProjectDocument::update()
{
    const bool modified = isModified();
    if (modified == m_wasModified)
        return;
    m_wasModified = modified;
    Q_EMIT titleChanged();
}
