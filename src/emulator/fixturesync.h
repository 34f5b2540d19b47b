// Carries changes of the rule table into the fixture registry and the emulator window's
// fixture records: new DMX channels, remarks, and rows inserted or deleted.
#pragma once

#include "fixturerecords.h"

#include <QList>
#include <QString>

#include <functional>

class GlobalData;

class FixtureSync
{
public:
    FixtureSync(GlobalData &registry, QList<FixtureData> &records);

    // The rule with SN `sn` now drives DMX channel `dmx`. Colour bindings on the channel's
    // former DMX channel move with it, unless another channel of the fixture still uses it.
    void changeDmx(int sn, int dmx);
    // Every fixture channel re-reads its DMX channel; `dmxOfSn` gives a rule's DMX channel.
    void rereadDmx(const std::function<int(int sn)> &dmxOfSn);
    // The remark of the rule with SN `sn` changed: registry and records both follow.
    void changeRemark(int sn, const QString &remark);
    // `count` rows were inserted above SN `startSN`; rules pushed past `lastSN` fall off the
    // table, and channels on them go with them.
    void rowsInserted(int startSN, int count, int lastSN);
    // Rows firstRow .. lastRow (0-based) were deleted and the rows below moved up.
    void rowsDeleted(int firstRow, int lastRow);

    // Reads an SN text as the number it holds; false when it holds none.
    static bool snOf(const QString &text, int *sn);

private:
    GlobalData &registry;
    QList<FixtureData> &records;
};
