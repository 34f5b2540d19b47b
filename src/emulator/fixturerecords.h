// The records of fixtures that the registry, the emulator window, its dialogs and the
// fixture file exchange.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

// One channel of a registered fixture: a rule of the box and the DMX channel it drives.
struct DmxChannel
{
    int sn = 0;
    int dmxChannel = 0;
    QString remark;
    int value = 0;
};

// One registered fixture; a colour attribute bound to no DMX channel holds -1.
struct LightFixture
{
    QString name;
    QList<DmxChannel> channels;
    int redDmxChannel = -1;
    int greenDmxChannel = -1;
    int blueDmxChannel = -1;
    int brightnessDmxChannel = -1;
};

// A channel as the add-fixture dialog composes it and the fixture file stores it.
struct ChannelInfo
{
    QString sn;
    int dmxCH = 0;
    QString remark;
};

// The emulator window's own record of a fixture on the stage.
struct FixtureData
{
    QString fixtureName;
    QList<ChannelInfo> selectedChannels;
    QMap<QString, int> channelBindings;   // "Red", "Green", "Blue", "Brightness" -> DMX channel
};
