/*
 * Keeps the fixtures in a map keyed by name and the SNs in use as a set of texts, with one shared
 * instance made on the first call of instance(). Getters hand out copies, and a lookup by an
 * unknown name yields a default LightFixture, so the colour getters then return -1 and value
 * lookups return 0. Lookups by DMX channel alone walk fixtures in name order and take the first
 * match, while updateFixtureChannelValue writes every channel on that DMX channel in every
 * fixture.
 */
#include "globaldata.h"

#include <QDebug>
#include <QList>

GlobalData &GlobalData::instance()
{
    static GlobalData registry;
    return registry;
}

void GlobalData::addLightFixture(const LightFixture &fixture)
{
    // A fixture with the same name is replaced whole, channels and bindings included.
    lightFixtures.insert(fixture.name, fixture);
}

LightFixture GlobalData::getLightFixture(const QString &name) const
{
    return lightFixtures.value(name);
}

QMap<QString, LightFixture> GlobalData::getAllLightFixtures() const
{
    return lightFixtures;
}

QMap<QString, LightFixture> GlobalData::getAllFixtures() const
{
    return lightFixtures;
}

void GlobalData::removeLightFixture(const QString &name)
{
    lightFixtures.remove(name);
}

void GlobalData::clearFixture()
{
    lightFixtures.clear();
}

void GlobalData::updateFixtureChannels(const QString &name, const QList<DmxChannel> &channels)
{
    const auto it = lightFixtures.find(name);
    // An unknown name is ignored; no fixture is created.
    if (it != lightFixtures.end())
        it->channels = channels;
}

void GlobalData::updateFixtureChannelValue(int dmxChannel, int value)
{
    for (LightFixture &fixture : lightFixtures) {
        for (DmxChannel &channel : fixture.channels) {
            if (channel.dmxChannel == dmxChannel)
                channel.value = value;
        }
    }
}

int GlobalData::getFixtureChannelValue(int dmxChannel) const
{
    for (const LightFixture &fixture : lightFixtures) {
        for (const DmxChannel &channel : fixture.channels) {
            if (channel.dmxChannel == dmxChannel)
                return channel.value;
        }
    }
    // 0 both when no channel uses the DMX channel and when one does with value 0.
    return 0;
}

// The pointer refers into the registry's own list and holds only until the registry is next
// changed.
const DmxChannel *GlobalData::findChannel(const QString &name, int dmxChannel) const
{
    const auto it = lightFixtures.constFind(name);
    if (it == lightFixtures.constEnd())
        return nullptr;
    for (const DmxChannel &channel : it->channels) {
        if (channel.dmxChannel == dmxChannel)
            return &channel;
    }
    return nullptr;
}

int GlobalData::getFixtureChannelValue(const QString &name, int dmxChannel) const
{
    const DmxChannel *channel = findChannel(name, dmxChannel);
    return channel ? channel->value : 0;
}

QString GlobalData::getDmxChannelRemark(const QString &name, int dmxChannel) const
{
    const DmxChannel *channel = findChannel(name, dmxChannel);
    return channel ? channel->remark : QString();
}

void GlobalData::updateDmxChannelRemark(const QString &name, int dmxChannel, const QString &remark)
{
    const auto it = lightFixtures.find(name);
    if (it == lightFixtures.end())
        return;
    for (DmxChannel &channel : it->channels) {
        // Only the first channel of the fixture on this DMX channel gets the remark.
        if (channel.dmxChannel == dmxChannel) {
            channel.remark = remark;
            return;
        }
    }
}

int GlobalData::getRedDmxChannel(const QString &name) const
{
    return lightFixtures.value(name).redDmxChannel;
}

int GlobalData::getGreenDmxChannel(const QString &name) const
{
    return lightFixtures.value(name).greenDmxChannel;
}

int GlobalData::getBlueDmxChannel(const QString &name) const
{
    return lightFixtures.value(name).blueDmxChannel;
}

int GlobalData::getBrightnessDmxChannel(const QString &name) const
{
    return lightFixtures.value(name).brightnessDmxChannel;
}

void GlobalData::addPermanentlyUsedSN(const QString &sn)
{
    // Empty texts are never stored, so isSNUsed("") is false.
    if (!sn.isEmpty())
        permanentlyUsedSNs.insert(sn);
}

void GlobalData::removePermanentlyUsedSN(const QString &sn)
{
    permanentlyUsedSNs.remove(sn);
}

bool GlobalData::isSNUsed(const QString &sn) const
{
    return permanentlyUsedSNs.contains(sn);
}

QSet<QString> GlobalData::getPermanentlyUsedSNs() const
{
    return permanentlyUsedSNs;
}

void GlobalData::clearPermanentlyUsedSNs()
{
    permanentlyUsedSNs.clear();
}

void GlobalData::updatePermanentlyUsedSNsFrom(int startSN, int count, bool add)
{
    const int delta = add ? count : -count;
    QList<int> moved;
    // Walks a copy, as members are removed from the set during the walk. E.g. members {"3", "7",
    // "x"}, startSN 5, count 2, add: "7" becomes "9", while "3" and the non-numeric "x" stay.
    const QSet<QString> snapshot = permanentlyUsedSNs;
    for (const QString &member : snapshot) {
        bool ok = false;
        const int m = member.toInt(&ok);
        if (ok && m >= startSN) {
            permanentlyUsedSNs.remove(member);
            moved << m;
        }
    }
    // Added after the walk, so no member is renumbered twice.
    for (int m : moved)
        permanentlyUsedSNs.insert(QString::number(m + delta));
    printPermanentlyUsedSNs();
}

void GlobalData::printAllLightFixtures() const
{
    for (const LightFixture &fixture : lightFixtures) {
        qDebug().noquote() << "Fixture Name:" << fixture.name;
        for (const DmxChannel &channel : fixture.channels)
            qDebug().noquote() << "  Channel SN:" << channel.sn << ", DMX Channel:" << channel.dmxChannel
                               << ", Remark:" << channel.remark;
        qDebug().noquote() << "-----------------------------------------";
    }
}

void GlobalData::printPermanentlyUsedSNs() const
{
    qDebug().noquote() << "save use";
    for (const QString &sn : permanentlyUsedSNs)
        qDebug().noquote() << sn;
}
