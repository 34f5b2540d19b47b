// MIDI learn in the main window: arms the selected row of the rule table, feeds incoming
// messages to MidiLearn, writes what it learns as one undo step and says what happened.
#pragma once

#include "midiinputqueue.h"
#include "midilearn.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class EditHistory;
class QStandardItemModel;
class QTableView;

class MidiLearnControl : public QObject
{
    Q_OBJECT
public:
    MidiLearnControl(QStandardItemModel *rules, QTableView *view, EditHistory *history,
                     std::function<int()> convention, QObject *parent = nullptr);

    int armedRow() const { return m_learn.armedRow(); }

public Q_SLOTS:
    // Edit > "Learn from MIDI" (false) and "Learn in a Row" (true): arms the current row.
    void arm(bool inARow);
    // Esc, or any edit of the table by other means.
    void stop();
    void take(const QList<MidiInputQueue::Entry> &batch);

Q_SIGNALS:
    // The armed row changed (-1: none); the view repaints its mark.
    void armedChanged(int row);
    // What the status line says about learning; empty when there is nothing to say.
    void notice(const QString &text);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void learnFrom(const MidiMessage &message);

    QPointer<QStandardItemModel> m_rules;
    QPointer<QTableView> m_view;
    QPointer<EditHistory> m_history;
    std::function<int()> m_convention;
    MidiLearn m_learn;
    bool m_writing = false;
};
