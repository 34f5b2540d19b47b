/*
 * Keeps a recovery copy of unsaved work on a timer: each table change asks RecoverySchedule how
 * long to wait, and writeCopy saves the project contents through RecoveryStore. When nothing is
 * unsaved, the copy is removed, and the destructor removes it too. So a copy found at start-up is
 * one left by a run that did not end normally, and offerRestore lets the user restore, discard or
 * keep it.
 */
#include "recoverykeeper.h"

#include "checkpanel.h"
#include "messages.h"
#include "projectdocument.h"
#include "ruletable.h"
#include "tablestream.h"
#include "widget.h"

#include <QDebug>
#include <QLocale>
#include <QStandardItemModel>

RecoveryKeeper::RecoveryKeeper(Widget *window, const QString &folder)
    : QObject(window), m_window(window), m_store(folder)
{
    // m_clock gives the milliseconds passed to RecoverySchedule. The timer is single-shot, so each
    // write or change re-arms it through startTimer.
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryKeeper::writeCopy);
}

RecoveryKeeper::~RecoveryKeeper()
{
    m_store.remove();
}

void RecoveryKeeper::tableChanged()
{
    m_schedule.changed(m_clock.elapsed());
    startTimer();
}

void RecoveryKeeper::writeSoon()
{
    // Queued behind the rows a Read inserts, so the copy holds the whole table.
    m_schedule.written(m_clock.elapsed() - RecoverySchedule::IntervalMs);
    m_schedule.changed(m_clock.elapsed());
    m_timer.stop();
    QMetaObject::invokeMethod(this, &RecoveryKeeper::startTimer, Qt::QueuedConnection);
}

void RecoveryKeeper::startTimer()
{
    const qint64 delay = m_schedule.delayUntilDue(m_clock.elapsed());
    // A negative delay means no write is due. An active timer is left as it is, so a stream of
    // changes cannot keep pushing the write back.
    if (delay >= 0 && !m_timer.isActive())
        m_timer.start(int(delay));
}

void RecoveryKeeper::writeCopy()
{
    ProjectDocument *document = m_window->projectDocument;
    // Nothing unsaved, nothing to recover.
    if (!document || !document->isModified()) {
        // Clearing the copy and noting a write keeps a saved table from leaving a stale copy
        // behind.
        m_store.remove();
        m_schedule.written(m_clock.elapsed());
        return;
    }
    const QStandardItemModel *rules = m_window->ruleModel;
    // A table that is still missing rows is not copied; the next change restarts the timer.
    if (rules->rowCount() < RuleTable::RowCount)
        return;
    const QByteArray stream = TableStream::build(RuleTable::encodeRecords(rules));
    // The count of rules in use is only shown in the restore prompt, and is 0 when there is no
    // check panel.
    const int inUse = m_window->checkPanel ? m_window->checkPanel->rulesInUse() : 0;
    // On failure the write is not noted in the schedule and the timer is not restarted; only the
    // reason is logged.
    if (!m_store.write(document->contents(stream), document->displayName(), inUse, QDateTime::currentDateTime())) {
        qDebug() << "The recovery copy could not be written:" << m_store.error();
        return;
    }
    m_schedule.written(m_clock.elapsed());
    Q_EMIT copyWritten(m_store.copyPath());
    // Changes made meanwhile wait for the next turn.
    startTimer();
}

void RecoveryKeeper::offerRestore()
{
    const QList<RecoveryStore::Found> found = m_store.leftBehind();
    if (found.isEmpty())
        return;
    // Only the first copy found is offered.
    const RecoveryStore::Found &copy = found.first();
    const QString text =
        QStringLiteral("Lumetra did not end properly last time. A recovery copy of unsaved work was kept:\n\n"
                       "%1, %2 of %3 rules in use, written %4.\n\n"
                       "Restore it as an unsaved table? Later keeps the copy for the next start.")
            .arg(copy.source.isEmpty() ? QStringLiteral("Untitled") : copy.source)
            .arg(copy.rulesInUse)
            .arg(RuleTable::RowCount)
            .arg(QLocale().toString(copy.written.toLocalTime(), QLocale::ShortFormat));
    Messages::Box box;
    box.icon = Messages::Icon::Question;
    box.title = QStringLiteral("Recover Unsaved Work");
    box.text = text;
    box.buttons = {QStringLiteral("Restore"), QStringLiteral("Discard"), QStringLiteral("Later")};
    box.parent = m_window;
    // Esc picks "Later" (index 2), which, like the default branch, keeps the copy for the next
    // start.
    box.escapeButton = 2;
    box.defaultButton = 0;
    switch (Messages::show(box)) {
    case 0:
        // The copy is deleted only after a successful restore, so a copy that cannot be read stays
        // on disk.
        if (m_window->projectDocument->restore(copy.path))
            RecoveryStore::discard(copy);
        break;
    case 1:
        RecoveryStore::discard(copy);
        break;
    default:
        break;
    }
}
