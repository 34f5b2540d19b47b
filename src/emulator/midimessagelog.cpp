/*
 * Holds the rows a view sees plus a queue of numbered rows waiting to go in. Both append overloads
 * and queue feed the queue. publish moves the whole queue into the model in one removal and one
 * insertion, trimming the oldest rows so at most Limit remain. append publishes at once unless
 * paused, while queued rows wait until frame gets the pacer's consent. clear resets rows, queue,
 * numbering and pacer together.
 */
#include "midimessagelog.h"

#include <QStringList>

#include <algorithm>

MidiMessageLog::MidiMessageLog(QObject *parent) : QAbstractTableModel(parent) {}

void MidiMessageLog::append(const QString &event, int channel, const QString &number, const QString &value)
{
    MidiLogEntry entry;
    entry.event = event;
    entry.channel = channel;
    entry.number = number;
    entry.value = value;
    append(std::move(entry));
}

void MidiMessageLog::append(MidiLogEntry entry)
{
    // Queuing with time 0 numbers the row and orders it after any rows already waiting. Publishing
    // then flushes them all, so the pacer is reset because nothing is left waiting.
    queue(std::move(entry), 0);
    if (!paused) {
        publish();
        pacer.reset();
    }
}

void MidiMessageLog::queue(MidiLogEntry entry, qint64 now)
{
    // Only the newest Limit rows could ever be shown: older waiting ones go at once, so that
    // a long pause under fast input costs a bounded amount of memory.
    if (pending.size() >= size_t(Limit))
        pending.pop_front();
    // Numbers are given on queuing, so rows dropped from a full queue while paused leave gaps in
    // the SN column.
    pending.push_back(Row{++logged, std::move(entry)});
    pacer.mark(now);
}

qint64 MidiMessageLog::nextFrame() const
{
    return paused ? -1 : pacer.nextFrame();
}

bool MidiMessageLog::frame(qint64 now)
{
    if (paused || !pacer.takeFrame(now))
        return false;
    publish();
    return true;
}

void MidiMessageLog::publish()
{
    if (pending.empty())
        return;
    const size_t incoming = pending.size();
    // keep is how many old rows fit beside the incoming ones. With 9,990 rows and 30 incoming,
    // keep = min(9990, 10000 - 30) = 9970, so the 20 oldest go. With 10,000 incoming, keep is 0.
    const size_t keep = std::min(rows.size(), size_t(Limit) - std::min(incoming, size_t(Limit)));
    if (keep < rows.size()) {
        // The oldest rows go first, from row 0, so the count after insertion, keep + incoming,
        // stays within Limit.
        beginRemoveRows(QModelIndex(), 0, int(rows.size() - keep) - 1);
        rows.erase(rows.begin(), rows.end() - qsizetype(keep));
        endRemoveRows();
    }
    // pending never holds more than Limit rows.
    const int first = int(rows.size());
    beginInsertRows(QModelIndex(), first, first + int(incoming) - 1);
    std::move(pending.begin(), pending.end(), std::back_inserter(rows));
    pending.clear();
    endInsertRows();
}

void MidiMessageLog::setPaused(bool on)
{
    // Resuming publishes nothing by itself. Kept rows come in on the next append, or on the next
    // frame the pacer allows.
    paused = on;
}

void MidiMessageLog::clear()
{
    beginResetModel();
    rows.clear();
    pending.clear();
    logged = 0;
    pacer.reset();
    endResetModel();
}

int MidiMessageLog::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int MidiMessageLog::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

// Joins rule SNs as "3, 7". An empty list gives an empty cell.
QString joined(const QList<int> &sns)
{
    QStringList texts;
    texts.reserve(sns.size());
    for (int sn : sns)
        texts << QString::number(sn);
    return texts.join(QStringLiteral(", "));
}

} // namespace

QVariant MidiMessageLog::data(const QModelIndex &index, int role) const
{
    // An index past the end gives an empty value rather than reading outside rows.
    if (!index.isValid() || index.row() >= int(rows.size()))
        return {};
    const Row &row = rows.at(size_t(index.row()));
    const MidiLogEntry &e = row.entry;
    // RulesRole answers for every column, so a double-click anywhere on a row yields its rule SNs.
    if (role == RulesRole)
        return QVariant::fromValue(e.sns);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case SN: return QString::number(row.sn);
    case Event: return e.event;
    case Channel: return QString::number(e.channel);
    case Number: return e.number;
    case Value: return e.value;
    case Direction: return e.direction == MidiLogEntry::Direction::In ? QStringLiteral("In") : QStringLiteral("Out");
    // Bytes show as upper-case hex pairs separated by spaces, e.g. "90 3C 64". The cell is empty
    // when only texts were given.
    case Bytes: return QString::fromLatin1(e.bytes.toHex(' ').toUpper());
    case Rules: return joined(e.sns);
    // A DMX channel of 0 means nothing is driven, so both DMX cells stay blank.
    case Dmx: return e.dmx > 0 ? QString::number(e.dmx) : QString();
    case DmxValue: return e.dmx > 0 ? QString::number(e.dmxValue) : QString();
    default: return {};
    }
}

QVariant MidiMessageLog::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Titles follow the Column enum order, and the ColumnCount check keeps section inside the
    // array.
    static const char *const titles[] = {"SN", "Event", "Channel", "No.", "Value", "Dir", "Bytes", "Rules", "DMX", "DMX Value"};
    if (role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(titles[section]);
    return {};
}
