// The log of MIDI messages the emulator plays: "SN", "Event", "Channel", "No.", "Value".
// It keeps the newest Limit rows; their numbers go on counting until the log is cleared.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <deque>

class MidiMessageLog : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int Limit = 10000;

    explicit MidiMessageLog(QObject *parent = nullptr);

    void append(const QString &event, int channel, const QString &number, const QString &value);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        qint64 sn;
        QString event;
        int channel;
        QString number;
        QString value;
    };
    std::deque<Row> rows;
    qint64 logged = 0;
};
