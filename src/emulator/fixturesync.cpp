/*
 * Carries rule-table edits into two stores together: the registry's fixtures, whose SNs are
 * numbers, and the window's fixture records, whose SNs are texts. Each operation takes a copy of
 * the registry's map, edits per-fixture copies and writes them back through addLightFixture or
 * updateFixtureChannels, while the records are edited in place through the list held by reference.
 * When a channel's DMX channel moves, moveBindings runs after the channel already holds its new
 * number, so it can tell whether any other channel still uses the old one. Row insertion and
 * deletion also shift the registry's set of used SNs.
 */
#include "fixturesync.h"

#include "globaldata.h"

namespace {

bool usesDmx(const QList<DmxChannel> &channels, int dmx)
{
    return std::any_of(channels.cbegin(), channels.cend(), [dmx](const DmxChannel &c) { return c.dmxChannel == dmx; });
}

bool usesDmx(const QList<ChannelInfo> &channels, int dmx)
{
    return std::any_of(channels.cbegin(), channels.cend(), [dmx](const ChannelInfo &c) { return c.dmxCH == dmx; });
}

// Called after the channel has taken its new number: the old number is still in the list only if
// another channel uses it, and then its bindings stay. E.g. channels {sn 4 on DMX 10, sn 6 on DMX
// 10}, red on 10: moving sn 4 to 12 leaves red on 10.
void moveBindings(LightFixture &fixture, int from, int to)
{
    if (from == to || usesDmx(fixture.channels, from))
        return;
    for (int *binding : {&fixture.redDmxChannel, &fixture.greenDmxChannel, &fixture.blueDmxChannel,
                         &fixture.brightnessDmxChannel}) {
        if (*binding == from)
            *binding = to;
    }
}

void moveBindings(FixtureData &record, int from, int to)
{
    if (from == to || usesDmx(record.selectedChannels, from))
        return;
    for (auto it = record.channelBindings.begin(); it != record.channelBindings.end(); ++it) {
        if (it.value() == from)
            it.value() = to;
    }
}

// Whether an SN text reads as `sn`; the canonical text is compared first, as this runs for
// every rule-cell change.
bool snIs(const QString &text, const QString &canonical, int sn)
{
    // The canonical text is QString::number(sn), so the plain case is one string compare. A text
    // of the same length that differs is taken as another SN without parsing; only longer or
    // shorter texts, such as "07" against "7", are parsed.
    if (text == canonical)
        return true;
    if (text.size() == canonical.size())
        return false;
    int value = 0;
    return FixtureSync::snOf(text, &value) && value == sn;
}

} // namespace

FixtureSync::FixtureSync(GlobalData &registry, QList<FixtureData> &records)
    : registry(registry), records(records)
{
}

bool FixtureSync::snOf(const QString &text, int *sn)
{
    bool ok = false;
    *sn = text.toInt(&ok);
    return ok;
}

void FixtureSync::changeDmx(int sn, int dmx)
{
    // Fixtures are collected first and written back only after the inner scope ends.
    QList<LightFixture> changed;
    {
        const QMap<QString, LightFixture> all = registry.getAllLightFixtures();
        for (const LightFixture &fixture : all) {
            // Skips fixtures that have no channel on this SN, or whose channels on it already use
            // `dmx`; only fixtures that change are rewritten.
            if (std::none_of(fixture.channels.cbegin(), fixture.channels.cend(),
                             [sn, dmx](const DmxChannel &c) { return c.sn == sn && c.dmxChannel != dmx; }))
                continue;
            LightFixture copy = fixture;
            for (DmxChannel &channel : copy.channels) {
                if (channel.sn != sn || channel.dmxChannel == dmx)
                    continue;
                const int old = channel.dmxChannel;
                channel.dmxChannel = dmx;
                moveBindings(copy, old, dmx);
            }
            changed << copy;
        }
    }
    // Written back once the snapshot is gone, so the registry is not copied.
    for (const LightFixture &fixture : std::as_const(changed))
        registry.addLightFixture(fixture);

    const QString canonical = QString::number(sn);
    // Records are matched by SN text through snIs, so a record SN such as "07" still counts as
    // rule 7; a text that holds no number matches no rule.
    for (FixtureData &record : records) {
        for (ChannelInfo &info : record.selectedChannels) {
            if (!snIs(info.sn, canonical, sn) || info.dmxCH == dmx)
                continue;
            const int old = info.dmxCH;
            info.dmxCH = dmx;
            moveBindings(record, old, dmx);
        }
    }
}

void FixtureSync::rereadDmx(const std::function<int(int sn)> &dmxOfSn)
{
    const QMap<QString, LightFixture> all = registry.getAllLightFixtures();
    // Each fixture is a copy; it goes back to the registry only when at least one channel moved,
    // and the bindings travel with each move as in changeDmx.
    for (LightFixture fixture : all) {
        bool moved = false;
        for (DmxChannel &channel : fixture.channels) {
            const int dmx = dmxOfSn(channel.sn);
            if (dmx == channel.dmxChannel)
                continue;
            const int old = channel.dmxChannel;
            channel.dmxChannel = dmx;
            moveBindings(fixture, old, dmx);
            moved = true;
        }
        if (moved)
            registry.addLightFixture(fixture);
    }
}

void FixtureSync::changeRemark(int sn, const QString &remark)
{
    const QMap<QString, LightFixture> all = registry.getAllLightFixtures();
    // Every channel on the SN gets the remark, in every fixture that has one, not just the first
    // match.
    for (LightFixture fixture : all) {
        bool found = false;
        for (DmxChannel &channel : fixture.channels) {
            if (channel.sn == sn) {
                channel.remark = remark;
                found = true;
            }
        }
        if (found)
            registry.updateFixtureChannels(fixture.name, fixture.channels);
    }
    const QString canonical = QString::number(sn);
    for (FixtureData &record : records) {
        for (ChannelInfo &info : record.selectedChannels) {
            if (snIs(info.sn, canonical, sn))
                info.remark = remark;
        }
    }
}

void FixtureSync::rowsInserted(int startSN, int count, int lastSN)
{
    if (count <= 0)
        return;
    // E.g. startSN 5, count 2, lastSN 10: sn 4 stays, sn 5 becomes 7, sn 9 becomes 11 and is
    // dropped as past the table. Every fixture is rewritten, even one with no channel at or after
    // startSN.
    const QMap<QString, LightFixture> all = registry.getAllLightFixtures();
    for (LightFixture fixture : all) {
        QList<DmxChannel> kept;
        for (DmxChannel channel : std::as_const(fixture.channels)) {
            if (channel.sn >= startSN)
                channel.sn += count;
            if (channel.sn <= lastSN)
                kept << channel;
        }
        registry.updateFixtureChannels(fixture.name, kept);
    }
    registry.updatePermanentlyUsedSNsFrom(startSN, count, true);
    // Used SNs are shifted first and then those pushed past lastSN are removed, matching the
    // channels dropped above.
    const QSet<QString> used = registry.getPermanentlyUsedSNs();
    for (const QString &member : used) {
        int sn = 0;
        if (snOf(member, &sn) && sn > lastSN)
            registry.removePermanentlyUsedSN(member);
    }
    for (FixtureData &record : records) {
        // Walked from the end so that removeAt does not skip the entry after a removed one.
        for (qsizetype i = record.selectedChannels.size() - 1; i >= 0; --i) {
            int sn = 0;
            if (!snOf(record.selectedChannels.at(i).sn, &sn) || sn < startSN)
                continue;
            if (sn + count > lastSN)
                record.selectedChannels.removeAt(i);
            else
                record.selectedChannels[i].sn = QString::number(sn + count);
        }
    }
}

void FixtureSync::rowsDeleted(int firstRow, int lastRow)
{
    // Rows are 0-based and SNs 1-based: deleting rows 2..4 removes SNs 3..5 (n = 3), and SN 6
    // becomes 3.
    const int a = firstRow + 1;
    const int b = lastRow + 1;
    const int n = lastRow - firstRow + 1;
    if (n <= 0)
        return;
    const QMap<QString, LightFixture> all = registry.getAllLightFixtures();
    for (LightFixture fixture : all) {
        QList<DmxChannel> kept;
        for (DmxChannel channel : std::as_const(fixture.channels)) {
            if (channel.sn >= a && channel.sn <= b)
                continue;
            if (channel.sn > b)
                channel.sn -= n;
            kept << channel;
        }
        registry.updateFixtureChannels(fixture.name, kept);
    }
    for (int sn = a; sn <= b; ++sn)
        registry.removePermanentlyUsedSN(QString::number(sn));
    registry.updatePermanentlyUsedSNsFrom(b + 1, n, false);
    for (FixtureData &record : records) {
        for (qsizetype i = record.selectedChannels.size() - 1; i >= 0; --i) {
            int sn = 0;
            // A record SN that holds no number is left as it is, neither removed nor renumbered.
            if (!snOf(record.selectedChannels.at(i).sn, &sn))
                continue;
            if (sn >= a && sn <= b)
                record.selectedChannels.removeAt(i);
            else if (sn > b)
                record.selectedChannels[i].sn = QString::number(sn - n);
        }
    }
}
