/*
 * Narrows the message log to rows of one kind, one channel, or both. Each setter stores its
 * criterion and re-runs the row filter only when the value actually changes. filterAcceptsRow
 * reads the source row's Channel and Event cells to decide.
 */
#include "midilogfilter.h"

#include "midimessagelog.h"

MidiLogFilter::MidiLogFilter(QObject *parent) : QSortFilterProxyModel(parent) {}

void MidiLogFilter::setKind(Kind kind)
{
    if (kind == wanted)
        return;
    wanted = kind;
    invalidateRowsFilter();
}

void MidiLogFilter::setChannel(int channel)
{
    if (channel == wantedChannel)
        return;
    wantedChannel = channel;
    invalidateRowsFilter();
}

bool MidiLogFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *log = sourceModel();
    // A wanted channel of 0 lets every channel through. Otherwise a row on another channel is
    // dropped before its kind is even looked at.
    if (wantedChannel != 0
        && log->index(sourceRow, MidiMessageLog::Channel, sourceParent).data().toInt() != wantedChannel)
        return false;
    if (wanted == Kind::All)
        return true;
    const QString event = log->index(sourceRow, MidiMessageLog::Event, sourceParent).data().toString();
    switch (wanted) {
    case Kind::Note:
        // The prefix test makes Note match both "Note On" and "Note Off".
        return event.startsWith(QLatin1String("Note"));
    case Kind::AT:
        return event == QLatin1String("AT");
    case Kind::CC:
        return event == QLatin1String("CC");
    case Kind::All:
        break;
    }
    return true;
}
