/*
 * Keeps which row is armed and whether learning walks down row by row. take() turns one teaching
 * message into the cell texts for that row and finds enabled rules that already answer the same
 * message on its DMX channel. The table is read only through the Table callback, so writing the
 * result, under the returned stepName, is left to the caller.
 */
#include "midilearn.h"

#include "celleditors.h"
#include "notenames.h"
#include "ruletexts.h"
#include "ruletable.h"

void MidiLearn::arm(int row, bool inARow)
{
    // A negative row disarms, and in-a-row mode needs an armed row.
    m_row = row >= 0 ? row : -1;
    m_inARow = m_row >= 0 && inARow;
}

void MidiLearn::disarm()
{
    m_row = -1;
    m_inARow = false;
}

QString MidiLearn::prompt() const
{
    if (!isArmed())
        return {};
    return QStringLiteral("Learning SN %1: play a note or move a control (Esc to stop)").arg(m_row + 1);
}

bool MidiLearn::teaches(const MidiMessage &message)
{
    switch (message.kind()) {
    case MidiMessage::Kind::NoteOn:
        // A note on with velocity 0 is a note off by MIDI convention, so it teaches nothing.
        return message.value() > 0;
    case MidiMessage::Kind::PolyAftertouch:
    case MidiMessage::Kind::ControlChange:
        return true;
    default:
        return false;
    }
}

QString MidiLearn::statusText(const MidiMessage &message)
{
    switch (message.kind()) {
    case MidiMessage::Kind::NoteOn:
        return QStringLiteral("Note");
    case MidiMessage::Kind::PolyAftertouch:
        return QStringLiteral("AT");
    case MidiMessage::Kind::ControlChange:
        return QStringLiteral("CC");
    default:
        return {};
    }
}

std::optional<MidiLearn::Learned> MidiLearn::take(const MidiMessage &message, const Table &table, int cnum)
{
    // Without a row reader, nothing is learned and the row stays armed.
    if (!isArmed() || !teaches(message) || !table.row)
        return std::nullopt;
    // An armed row past the table's end, as after rows were removed, disarms learning.
    if (m_row >= table.rowCount) {
        disarm();
        return std::nullopt;
    }
    Learned learned;
    learned.row = m_row;
    const QString status = statusText(message);
    QStringList cells = table.row(m_row);
    // Short rows are padded so that every column index below is in range.
    while (cells.size() < RuleTable::ColumnCount)
        cells << QString();
    // An empty row is completed as picking its Status would complete it.
    if (CellEditors::isEmptyRow(cells)) {
        const QStringList above = m_row > 0 ? table.row(m_row - 1) : QStringList();
        // Row 0 has no row above, so it is filled from an empty list.
        learned.cells = CellEditors::rowFill(above, RuleTable::Status, RuleTable::ColumnCount, status, cnum);
    }
    // insert overwrites any Status, Controller or Channel the fill chose with the message's own
    // values.
    learned.cells.insert(RuleTable::Status, status);
    // A CC keeps its plain number. A note or aftertouch number goes through NoteNames with cnum.
    learned.cells.insert(RuleTable::Controller, message.kind() == MidiMessage::Kind::ControlChange
                                                    ? QString::number(message.number())
                                                    : NoteNames::controllerText(message.number(), cnum));
    learned.cells.insert(RuleTable::Channel, QString::number(message.channel()));
    // Applied to a local copy, so the conflict check sees the row as it will be written.
    for (auto it = learned.cells.cbegin(); it != learned.cells.cend(); ++it)
        cells[it.key()] = it.value();

    learned.stepName = QStringLiteral("Learn SN %1").arg(m_row + 1);
    learned.message = QStringLiteral("%1 %2, channel %3").arg(status).arg(message.number()).arg(message.channel());
    learned.conflictRows = answering(cells, m_row, table);
    if (!learned.conflictRows.isEmpty()) {
        QStringList sns;
        for (const int row : std::as_const(learned.conflictRows))
            sns << QString::number(row + 1);
        learned.conflict = QStringLiteral("%1 already drives DMX %2 in SN %3")
                               .arg(learned.message)
                               .arg(RuleTexts::dmxChannel(cells.at(RuleTable::Dmx)))
                               .arg(sns.join(QStringLiteral(", ")));
    }

    // Example: with 10 rows and row 9 armed, there is no row 10, so learning stops.
    if (m_inARow && m_row + 1 < table.rowCount)
        ++m_row;
    else
        disarm();
    return learned;
}

// Enabled, complete rules other than the learned row that answer its message (their channel
// is its channel or "ALL") on its DMX channel: the box would drive the channel from both.
QList<int> MidiLearn::answering(const QStringList &learned, int learnedRow, const Table &table)
{
    QList<int> rows;
    const QString status = learned.at(RuleTable::Status);
    const int number = NoteNames::controllerNumber(learned.at(RuleTable::Controller));
    const QString channel = learned.at(RuleTable::Channel);
    const int dmx = RuleTexts::dmxChannel(learned.at(RuleTable::Dmx));
    // A row with no DMX text cannot clash, so nothing is reported.
    if (learned.at(RuleTable::Dmx).isEmpty())
        return rows;
    for (int r = 0; r < table.rowCount; ++r) {
        if (r == learnedRow)
            continue;
        const QStringList cells = table.row(r);
        if (cells.value(RuleTable::Status) != status || cells.value(RuleTable::Enable) != QLatin1String("ON")
            || !RuleTexts::isComplete(cells))
            continue;
        const QString theirs = cells.at(RuleTable::Channel);
        // "ALL" answers every channel; any other text is compared as a number.
        if (theirs != QLatin1String("ALL") && NoteNames::toNumber(theirs) != channel.toInt())
            continue;
        if (NoteNames::controllerNumber(cells.at(RuleTable::Controller)) == number
            && RuleTexts::dmxChannel(cells.at(RuleTable::Dmx)) == dmx)
            rows << r;
    }
    return rows;
}
