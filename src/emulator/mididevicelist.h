// The MIDI destinations as the device chooser lists them, and which one the user chose:
// the choice follows the destination's name across rescans, never the row.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

class MidiDeviceList
{
public:
    struct Item
    {
        QString text;   // what the list shows
        QString name;   // the destination's own name
        QString index;  // the destination's index, as the port's map keys it
    };

    // Fills the list from the port's map in map order. With `renameBox`, a name containing
    // "ZKQ-1024" is shown as "Quorvani ZKQ-1024". The chosen destination stays chosen when
    // its name is still listed; one that is gone leaves no row chosen, so that Connect never
    // opens another destination. Before anything was chosen, the first row is. Our own MIDI
    // input port is never listed.
    void fill(const QMap<QString, QString> &devices, bool renameBox);
    // The user picked a row (-1: none).
    void choose(int row);

    const QList<Item> &items() const { return list; }
    int chosenRow() const;
    // Destination index of the chosen row, or -1.
    int chosenIndex() const;

private:
    QList<Item> list;
    QString chosenName;
};
