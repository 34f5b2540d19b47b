/*
 * Builds the chooser's rows from the port's index-to-name map and keeps the choice by name. fill
 * skips the program's own virtual input, may relabel the box, and chooses the first row only when
 * nothing was chosen. chosenRow finds the row whose name matches, and chosenIndex turns that row's
 * index text into a number.
 */
#include "mididevicelist.h"

#include "midisource.h"

void MidiDeviceList::fill(const QMap<QString, QString> &devices, bool renameBox)
{
    list.clear();
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        // Our own input port: what went out would come straight back in.
        if (it.value().contains(MidiSource::virtualPortName()))
            continue;
        const bool box = renameBox && it.value().contains(QLatin1String("ZKQ-1024"));
        list << Item{box ? QStringLiteral("Quorvani ZKQ-1024") : it.value(), it.value(), it.key()};
    }
    if (chosenName.isEmpty() && !list.isEmpty())
        chosenName = list.first().name;
}

void MidiDeviceList::choose(int row)
{
    chosenName = row >= 0 && row < list.size() ? list.at(row).name : QString();
}

int MidiDeviceList::chosenRow() const
{
    if (chosenName.isEmpty())
        return -1;
    for (int row = 0; row < list.size(); ++row) {
        if (list.at(row).name == chosenName)
            return row;
    }
    return -1;
}

int MidiDeviceList::chosenIndex() const
{
    const int row = chosenRow();
    if (row < 0)
        return -1;
    bool ok = false;
    // Index text that is not a number gives -1, the same as no choice.
    const int index = list.at(row).index.toInt(&ok);
    return ok ? index : -1;
}
