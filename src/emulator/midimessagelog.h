// The log of MIDI messages the emulator plays out and takes in: "SN", "Event", "Channel",
// "No.", "Value", then the direction, the bytes, the rules matched and the DMX channel and
// value they drive. It keeps the newest Limit rows; their numbers go on counting until the
// log is cleared. Rows come in at most once per frame (time given by the caller), so that a
// view follows any input rate with at most 60 repaints a second; while paused, rows are
// kept back (the newest Limit of them) and come in when the log is resumed.
#pragma once

#include "framepacer.h"
#include "midilogentry.h"

#include <QAbstractTableModel>
#include <QString>

#include <deque>

class MidiMessageLog : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int Limit = 10000;
    enum Column { SN = 0, Event, Channel, Number, Value, Direction, Bytes, Rules, Dmx, DmxValue, ColumnCount };
    // The SNs of the rules a row matched, as a QList<int>.
    static constexpr int RulesRole = Qt::UserRole + 1;

    explicit MidiMessageLog(QObject *parent = nullptr);

    // A row at once (with the rows that wait for a frame before it), unless paused.
    void append(const QString &event, int channel, const QString &number, const QString &value);
    void append(MidiLogEntry entry);
    // A row for the next frame.
    void queue(MidiLogEntry entry, qint64 now);
    // When the next frame is due; -1 while nothing waits or the log is paused.
    qint64 nextFrame() const;
    // Puts the waiting rows in, in one insertion, when a frame is due at now.
    bool frame(qint64 now);
    void setPaused(bool paused);
    bool isPaused() const { return paused; }
    // Rows kept back for the next frame or until resumed.
    int waiting() const { return int(pending.size()); }
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        qint64 sn;
        MidiLogEntry entry;
    };
    void publish();

    std::deque<Row> rows;
    // Rows waiting for a frame, already numbered.
    std::deque<Row> pending;
    qint64 logged = 0;
    bool paused = false;
    FramePacer pacer;
};
