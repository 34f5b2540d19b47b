// The add-fixture dialog's channels without the widgets: which rule channels can still be
// added, which are selected (kept in SN order), and what each colour selector may offer.
#pragma once

#include "fixturerecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ChannelSelection
{
public:
    // The text a channel is shown with: "SN: 12, DMX CH: 40, Remark: Front".
    static QString itemText(const ChannelInfo &channel);
    // The same with the channel's alias beside its number, as its DMX cell shows it:
    // "SN: 12, DMX CH: 40-Front wash, Remark: Front".
    QString shownText(const ChannelInfo &channel) const;
    // The alias the rule rows last filled in gave a channel; empty for none.
    QString aliasOf(int channel) const { return aliases.value(channel); }
    // The SN of a channel as a number; `none` when its text holds no number.
    static int snNumber(const QString &sn, int none);

    // The available channels become the rule rows [SN text, DMX cell text, remark] in order,
    // less the rows whose SN another fixture uses. The aliases of the DMX cells (every row's,
    // used or not) are kept for the texts the channels are shown with.
    void fill(const QList<QList<QString>> &rows, const std::function<bool(const QString &)> &snUsed);
    void setAvailable(const QList<ChannelInfo> &channels) { availableChannels = channels; }
    void setSelected(const QList<ChannelInfo> &channels) { selectedChannels = channels; }
    void clear();

    const QList<ChannelInfo> &available() const { return availableChannels; }
    const QList<ChannelInfo> &selected() const { return selectedChannels; }

    // Moves available channel `index` into the selection before the first channel whose SN is
    // not smaller (an SN-less channel goes last); returns its place in the selection.
    int select(int index);
    // Moves selected channel `index` back among the available channels in SN order (an
    // SN-less channel counts as 0); returns its place there.
    int release(int index);

    // "DMX CH: n" for every selected channel, in selection order, each channel once.
    QStringList colourOptions() const;
    // What colour selector `which` of `current` (the four selectors' texts) offers: the empty
    // entry, then every option no other selector shows.
    static QStringList choicesFor(const QStringList &options, const QStringList &current, int which);
    // The channel number of a selector text "DMX CH: n"; 0 when it holds no number.
    static int channelOfChoice(const QString &text);

private:
    QList<ChannelInfo> availableChannels;
    QList<ChannelInfo> selectedChannels;
    QHash<int, QString> aliases;
};
