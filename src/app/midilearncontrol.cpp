/*
 * Runs MIDI learn over the rule table. arm takes the view's current row, and batches of incoming
 * messages go through take to MidiLearn. A learned result is written into the model as one
 * EditHistory step. The m_writing flag keeps those writes from being taken for a user edit, which
 * would end learning. Any other change to the model, an editor opening on the view, or stop ends
 * learning. Each outcome is reported through armedChanged and notice.
 */
#include "midilearncontrol.h"

#include "edithistory.h"
#include "ruletable.h"

#include <QChildEvent>
#include <QStandardItemModel>
#include <QTableView>

MidiLearnControl::MidiLearnControl(QStandardItemModel *rules, QTableView *view, EditHistory *history,
                                   std::function<int()> convention, QObject *parent)
    : QObject(parent), m_rules(rules), m_view(view), m_history(history), m_convention(std::move(convention))
{
    // Any edit but learn's own ends learning: one armed row, and never one the user is
    // changing by other means.
    connect(rules, &QAbstractItemModel::dataChanged, this, [this] {
        // Without this flag, learnFrom's own setData calls would emit dataChanged and disarm the
        // row while it is being written.
        if (!m_writing)
            stop();
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rules, signal, this, &MidiLearnControl::stop);
    connect(rules, &QAbstractItemModel::modelReset, this, &MidiLearnControl::stop);
    // An editor opening on the table is a child of its viewport.
    view->viewport()->installEventFilter(this);
}

void MidiLearnControl::arm(bool inARow)
{
    // With no current index the row is -1, which is out of range, so the user gets a prompt to
    // select a row instead.
    const int row = m_view->currentIndex().row();
    if (row < 0 || row >= m_rules->rowCount()) {
        stop();
        emit notice(QStringLiteral("Select a rule row to learn into"));
        return;
    }
    m_learn.arm(row, inARow);
    emit armedChanged(row);
    emit notice(m_learn.prompt());
}

void MidiLearnControl::stop()
{
    if (!m_learn.isArmed())
        return;
    m_learn.disarm();
    emit armedChanged(-1);
    emit notice(QString());
}

bool MidiLearnControl::eventFilter(QObject *object, QEvent *event)
{
    // A new widget child of the viewport is an item editor opening. Returning the base result lets
    // the event go on to the viewport.
    if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
        stop();
    return QObject::eventFilter(object, event);
}

void MidiLearnControl::take(const QList<MidiInputQueue::Entry> &batch)
{
    for (const MidiInputQueue::Entry &entry : batch) {
        // Checked before every message: a single learn disarms after its first result, so the rest
        // of the batch is dropped.
        if (!m_learn.isArmed())
            return;
        learnFrom(entry.message);
    }
}

void MidiLearnControl::learnFrom(const MidiMessage &message)
{
    // m_rules is a QPointer and reads null once the model is gone.
    if (!m_rules)
        return;
    const MidiLearn::Table table{m_rules->rowCount(), [this](int row) { return RuleTable::rowTexts(m_rules, row); }};
    const std::optional<MidiLearn::Learned> learned = m_learn.take(message, table, m_convention());
    if (!learned)
        return;
    // The braces end the undo step before the flag clears, so any signals sent as the step closes
    // are still treated as learn's own.
    m_writing = true;
    {
        const EditHistory::Step step(m_history, learned->stepName);
        for (auto it = learned->cells.cbegin(); it != learned->cells.cend(); ++it)
            m_rules->setData(m_rules->index(learned->row, it.key()), it.value());
    }
    m_writing = false;

    QString text = learned->conflict.isEmpty()
                       ? QStringLiteral("Learned SN %1: %2").arg(learned->row + 1).arg(learned->message)
                       : learned->conflict;
    // Still armed after learning, in "Learn in a Row" mode: the view follows to the next row and
    // keeps the current column, or uses Status when there is no current index.
    const int next = m_learn.armedRow();
    if (next >= 0) {
        const QModelIndex current = m_view->currentIndex();
        m_view->setCurrentIndex(m_rules->index(next, current.isValid() ? current.column() : RuleTable::Status));
        m_view->scrollTo(m_view->currentIndex());
        text += QStringLiteral(". ") + m_learn.prompt();
    }
    emit armedChanged(next);
    emit notice(text);
}
