// The fixture registry: every fixture of the emulator with its channels and colour bindings,
// and the rule SNs that fixtures use.
#pragma once

#include "fixturerecords.h"

#include <QMap>
#include <QSet>
#include <QString>

class GlobalData
{
public:
    GlobalData() = default;
    // The program's one registry.
    static GlobalData &instance();

    void addLightFixture(const LightFixture &fixture);
    LightFixture getLightFixture(const QString &name) const;
    QMap<QString, LightFixture> getAllLightFixtures() const;
    QMap<QString, LightFixture> getAllFixtures() const;
    void removeLightFixture(const QString &name);
    void clearFixture();
    void updateFixtureChannels(const QString &name, const QList<DmxChannel> &channels);

    void updateFixtureChannelValue(int dmxChannel, int value);
    int getFixtureChannelValue(int dmxChannel) const;
    int getFixtureChannelValue(const QString &name, int dmxChannel) const;
    QString getDmxChannelRemark(const QString &name, int dmxChannel) const;
    void updateDmxChannelRemark(const QString &name, int dmxChannel, const QString &remark);

    int getRedDmxChannel(const QString &name) const;
    int getGreenDmxChannel(const QString &name) const;
    int getBlueDmxChannel(const QString &name) const;
    int getBrightnessDmxChannel(const QString &name) const;

    void addPermanentlyUsedSN(const QString &sn);
    void removePermanentlyUsedSN(const QString &sn);
    bool isSNUsed(const QString &sn) const;
    QSet<QString> getPermanentlyUsedSNs() const;
    void clearPermanentlyUsedSNs();
    // Members that read as a number m >= startSN become m + count (add) or m - count.
    void updatePermanentlyUsedSNsFrom(int startSN, int count, bool add);

    void printAllLightFixtures() const;
    void printPermanentlyUsedSNs() const;

private:
    const DmxChannel *findChannel(const QString &name, int dmxChannel) const;

    QMap<QString, LightFixture> lightFixtures;
    QSet<QString> permanentlyUsedSNs;
};
