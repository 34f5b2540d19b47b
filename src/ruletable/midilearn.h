// MIDI learn in the rule table: one armed row at a time takes the Status, Controller and
// Channel of the first note on, poly aftertouch or control change that arrives.
#pragma once

#include "midimessage.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MidiLearn
{
public:
    // The table as learn reads it: the cell texts of a row (SN .. Enable) and the row count.
    struct Table
    {
        int rowCount = 0;
        std::function<QStringList(int row)> row;
    };

    // What one learned message does to the table.
    struct Learned
    {
        int row = -1;
        QMap<int, QString> cells;   // column -> text; an empty row also gets the row fill
        QString stepName;           // the undo step: "Learn SN 12"
        QString message;            // "CC 7, channel 3"
        // "CC 7, channel 3 already drives DMX 101 in SN 412" when an enabled rule already
        // answers the message on the row's DMX channel; empty otherwise.
        QString conflict;
        QList<int> conflictRows;
    };

    // Arms `row`; with inARow the row below is armed after each learned row.
    void arm(int row, bool inARow);
    void disarm();
    bool isArmed() const { return m_row >= 0; }
    int armedRow() const { return m_row; }
    bool inARow() const { return m_inARow; }
    // "Learning SN 12: play a note or move a control (Esc to stop)"; empty while disarmed.
    QString prompt() const;

    // Whether a message can teach a row: a note on (velocity above 0), a poly aftertouch or
    // a control change. Note off, clock, active sensing and SysEx never do.
    static bool teaches(const MidiMessage &message);

    // Feeds one incoming message. When it teaches the armed row: what to write, and the row
    // is disarmed, or in a row the next one armed (none past the last row).
    std::optional<Learned> take(const MidiMessage &message, const Table &table, int cnum);

    // The Status text of a teaching message: "Note", "AT" or "CC".
    static QString statusText(const MidiMessage &message);

private:
    static QList<int> answering(const QStringList &learned, int learnedRow, const Table &table);

    int m_row = -1;
    bool m_inARow = false;
};
