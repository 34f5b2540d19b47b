// The emulator's mirror of the rule table: the texts of selected columns of each rule row,
// and the two readings of DMX channel texts the emulator uses.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

class QStandardItemModel;

// "column<N>" -> the non-empty text of rule column N of one row.
using MirrorEntry = QMap<QString, QString>;

namespace RuleMirror {

// Rebuilds both lists from every row of the rule model.
void rebuild(const QStandardItemModel *rules, QList<MirrorEntry> *ruleMirror,
             QList<MirrorEntry> *controllerMirror);

// DMX channel of a rule's DMX cell: 12 for "12" and for "12-Front"; 0 without a number.
int ruleDmxChannel(const QString &text);
// DMX channel of a details-panel text: "n" or "n+m" (channels of the second output);
// -1 when the text does not start with a number.
int panelDmxChannel(const QString &text);
// The details panel's text of a channel: "12", or "512+88" for channel 600.
QString panelDmxText(int channel);

} // namespace RuleMirror
