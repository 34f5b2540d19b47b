/*
 * Builds a row of sunken labels and a hidden progress bar, then fills them by calling the owner's
 * source functions at each refresh. setSources stores the functions and refreshes at once,
 * refreshSoon folds many requests into one queued refresh, and the check summary is set directly
 * rather than through a source.
 */
#include "statusline.h"

#include "ruletable.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <utility>

namespace {

// Stretch sets the field's share of the width: 3, 3, 2, 2 for the labels, 1 for the bar.
QLabel *addField(QHBoxLayout *layout, QWidget *parent, int stretch)
{
    auto *label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    layout->addWidget(label, stretch);
    return label;
}

} // namespace

StatusLine::StatusLine(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    linkLabel = addField(layout, this, 3);
    fileLabel = addField(layout, this, 3);
    rulesLabel = addField(layout, this, 2);
    checkLabel = addField(layout, this, 2);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    progressBar->setMaximumWidth(200);
    progressBar->hide();
    layout->addWidget(progressBar, 1);
}

void StatusLine::setSources(Sources sources)
{
    m_sources = std::move(sources);
    refresh();
}

void StatusLine::refresh()
{
    // An empty source leaves its label's last text in place.
    if (m_sources.link)
        linkLabel->setText(m_sources.link());
    if (m_sources.file)
        fileLabel->setText(m_sources.file());
    if (m_sources.rulesInUse)
        rulesLabel->setText(QStringLiteral("%1 of %2 rules in use").arg(m_sources.rulesInUse()).arg(RuleTable::RowCount));
    if (m_sources.progress) {
        const QPair<QString, int> progress = m_sources.progress();
        // Empty progress text hides the bar, as ("", 0) once a Set ends.
        progressBar->setVisible(!progress.first.isEmpty());
        progressBar->setFormat(progress.first + QStringLiteral(" %p%"));
        progressBar->setValue(progress.second);
    }
}

void StatusLine::setCheckSummary(const QString &text)
{
    checkLabel->setText(text);
}

void StatusLine::refreshSoon()
{
    // A second call before the queued refresh runs finds the flag already set and returns.
    if (std::exchange(m_refreshQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before refreshing, so a change made during the refresh queues another.
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}
