#include "midimessagelog.h"

MidiMessageLog::MidiMessageLog(QObject *parent) : QAbstractTableModel(parent) {}

void MidiMessageLog::append(const QString &event, int channel, const QString &number, const QString &value)
{
    if (rows.size() >= size_t(Limit)) {
        beginRemoveRows(QModelIndex(), 0, 0);
        rows.pop_front();
        endRemoveRows();
    }
    const int row = int(rows.size());
    beginInsertRows(QModelIndex(), row, row);
    rows.push_back(Row{++logged, event, channel, number, value});
    endInsertRows();
}

void MidiMessageLog::clear()
{
    beginResetModel();
    rows.clear();
    logged = 0;
    endResetModel();
}

int MidiMessageLog::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int MidiMessageLog::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant MidiMessageLog::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const Row &row = rows.at(size_t(index.row()));
    switch (index.column()) {
    case 0: return QString::number(row.sn);
    case 1: return row.event;
    case 2: return QString::number(row.channel);
    case 3: return row.number;
    case 4: return row.value;
    default: return {};
    }
}

QVariant MidiMessageLog::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    static const char *const titles[] = {"SN", "Event", "Channel", "No.", "Value"};
    if (role == Qt::DisplayRole && section >= 0 && section < 5)
        return QString::fromLatin1(titles[section]);
    return {};
}
