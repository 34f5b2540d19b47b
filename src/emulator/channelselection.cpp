/*
 * Keeps two ChannelInfo lists, the channels still available and the selected ones, and moves
 * single entries between them by index. fill rebuilds the available list from rule rows and
 * records the DMX aliases that shownText reads back. select and release place each moved channel
 * by its numeric SN. The colour helpers turn the selection into "DMX CH: n" texts and back.
 */
#include "channelselection.h"

#include "rulemirror.h"

#include <algorithm>
#include <limits>

QString ChannelSelection::itemText(const ChannelInfo &channel)
{
    return QStringLiteral("SN: %1, DMX CH: %2, Remark: %3").arg(channel.sn).arg(channel.dmxCH).arg(channel.remark);
}

QString ChannelSelection::shownText(const ChannelInfo &channel) const
{
    const QString alias = aliasOf(channel.dmxCH);
    if (alias.isEmpty())
        return itemText(channel);
    // In one pass, so that a "%" in an alias or remark stays as it is.
    return QStringLiteral("SN: %1, DMX CH: %2-%3, Remark: %4")
        .arg(channel.sn, QString::number(channel.dmxCH), alias, channel.remark);
}

int ChannelSelection::snNumber(const QString &sn, int none)
{
    bool ok = false;
    const int n = sn.trimmed().toInt(&ok);
    return ok ? n : none;
}

void ChannelSelection::fill(const QList<QList<QString>> &rows, const std::function<bool(const QString &)> &snUsed)
{
    availableChannels.clear();
    availableChannels.reserve(rows.size());
    aliases.clear();
    for (const QList<QString> &row : rows) {
        const QString sn = row.value(0);
        const QString dmx = row.value(1);
        const int channel = RuleMirror::ruleDmxChannel(dmx);
        // A cell in its alias form reads "12-Front"; only that form names an alias.
        const QString prefix = QString::number(channel) + QLatin1Char('-');
        // With channel 12 the prefix is "12-": "12-Front" stores "Front", while "12" or "12-"
        // store nothing. The alias is kept even when the row is skipped below.
        if (channel > 0 && dmx.startsWith(prefix) && dmx.size() > prefix.size())
            aliases.insert(channel, dmx.mid(prefix.size()));
        // An empty SN is never passed to snUsed, so SN-less rows always stay available; without
        // snUsed nothing is skipped.
        if (!sn.isEmpty() && snUsed && snUsed(sn))
            continue;
        availableChannels.append({sn, channel, row.value(2)});
    }
}

void ChannelSelection::clear()
{
    availableChannels.clear();
    selectedChannels.clear();
}

int ChannelSelection::select(int index)
{
    if (index < 0 || index >= availableChannels.size())
        return -1;
    const ChannelInfo channel = availableChannels.takeAt(index);
    constexpr int largest = std::numeric_limits<int>::max();
    const int sn = snNumber(channel.sn, largest);
    // This is lower_bound, with an SN-less channel counting as the largest int. Selected SNs 3, 7
    // and a new 5 give place 1. An equal SN goes before its match, and an SN-less one goes after
    // all.
    const auto place = std::lower_bound(selectedChannels.begin(), selectedChannels.end(), sn,
                                        [&](const ChannelInfo &c, int value) { return snNumber(c.sn, largest) < value; });
    const int at = int(place - selectedChannels.begin());
    selectedChannels.insert(at, channel);
    return at;
}

int ChannelSelection::release(int index)
{
    if (index < 0 || index >= selectedChannels.size())
        return -1;
    const ChannelInfo channel = selectedChannels.takeAt(index);
    const int sn = snNumber(channel.sn, 0);
    // This is upper_bound, with an SN-less channel counting as 0. Available SNs 2, 4, 9 and a
    // released 4 give place 2, after the equal one. An SN-less channel lands after any leading
    // SN-less ones.
    const auto place = std::upper_bound(availableChannels.begin(), availableChannels.end(), sn,
                                        [&](int value, const ChannelInfo &c) { return value < snNumber(c.sn, 0); });
    const int at = int(place - availableChannels.begin());
    availableChannels.insert(at, channel);
    return at;
}

QStringList ChannelSelection::colourOptions() const
{
    QStringList options;
    for (const ChannelInfo &channel : selectedChannels) {
        const QString option = QStringLiteral("DMX CH: %1").arg(channel.dmxCH);
        // Two rules may drive one DMX channel; a selector offers that channel once.
        if (!options.contains(option))
            options << option;
    }
    return options;
}

QStringList ChannelSelection::choicesFor(const QStringList &options, const QStringList &current, int which)
{
    const QString own = current.value(which);
    // The leading empty entry lets a selector be cleared.
    QStringList choices{QString()};
    for (const QString &option : options) {
        bool taken = false;
        for (int i = 0; i < current.size(); ++i)
            taken = taken || (i != which && !current.at(i).isEmpty() && current.at(i) == option);
        if (!taken || option == own)
            choices << option;
    }
    return choices;
}

int ChannelSelection::channelOfChoice(const QString &text)
{
    const int colon = text.indexOf(QLatin1String(": "));
    if (colon < 0)
        return 0;
    bool ok = false;
    // "DMX CH: 40" yields 40, read from the text after the first ": ".
    const int n = text.mid(colon + 2).trimmed().toInt(&ok);
    return ok ? n : 0;
}
