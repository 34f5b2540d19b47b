// The MIDI message log as the panel shows it: all rows, or those of one kind and/or one
// MIDI channel.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class MidiLogFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum class Kind { All, Note, AT, CC };

    explicit MidiLogFilter(QObject *parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return wanted; }
    // 1..16; 0 for every channel.
    void setChannel(int channel);
    int channel() const { return wantedChannel; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    Kind wanted = Kind::All;
    int wantedChannel = 0;
};
