/*
 * Tests FixtureSync, which keeps a GlobalData registry, a list of FixtureData window records and
 * the used-SN set in step when channel-table rows are inserted or deleted, or when a row's DMX
 * channel or remark changes. Each test builds its own Stage, so the shared instance is never
 * touched. It adds fixtures, calls one FixtureSync method and reads the SNs, DMX channels, remarks
 * and Red binding back from both stores. rereadDmx is given a function that maps an SN to its DMX
 * channel.
 */
#include "fixturesync.h"
#include "globaldata.h"

#include <QtTest>

#include <algorithm>

namespace {

// A registry and window records of fixtures whose channels sit on the given SNs; channel k
// drives DMX channel 10 * SN, and Red is bound to the first channel.
struct Stage
{
    GlobalData registry;
    QList<FixtureData> records;
    // Members are initialised in declaration order, so sync must follow registry and records, the
    // two objects it is built from.
    FixtureSync sync{registry, records};

    // Each SN becomes a registry channel, a record channel with the SN as text, and a used SN. For
    // example, add("Spot", {7, 8}) gives SN 7 on DMX 70 with remark "r7", SN 8 on DMX 80, and Red
    // bound to 70. With no SNs, Red is left at its default.
    void add(const QString &name, const QList<int> &sns)
    {
        LightFixture fixture;
        fixture.name = name;
        FixtureData record;
        record.fixtureName = name;
        for (int sn : sns) {
            fixture.channels << DmxChannel{sn, 10 * sn, QStringLiteral("r%1").arg(sn), 0};
            record.selectedChannels << ChannelInfo{QString::number(sn), 10 * sn, QStringLiteral("r%1").arg(sn)};
            registry.addPermanentlyUsedSN(QString::number(sn));
        }
        if (!sns.isEmpty()) {
            fixture.redDmxChannel = 10 * sns.first();
            record.channelBindings.insert(QStringLiteral("Red"), 10 * sns.first());
        }
        registry.addLightFixture(fixture);
        records << record;
    }

    QString registrySns(const QString &name) const
    {
        QStringList sns;
        for (const DmxChannel &c : registry.getLightFixture(name).channels)
            sns << QString::number(c.sn);
        return sns.join(',');
    }
    QString recordSns(int i) const
    {
        QStringList sns;
        for (const ChannelInfo &c : records.at(i).selectedChannels)
            sns << c.sn;
        return sns.join(',');
    }
    // Sorts numerically, so the result reads "3,6,10" where a string sort would give "10,3,6".
    QString usedSns() const
    {
        QList<int> sns;
        for (const QString &sn : registry.getPermanentlyUsedSNs())
            sns << sn.toInt();
        std::sort(sns.begin(), sns.end());
        QStringList texts;
        for (int sn : sns)
            texts << QString::number(sn);
        return texts.join(',');
    }
};

} // namespace

class TestFixtureSync : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsInserted_data();
    void rowsInserted();
    void rowsDeleted();
    void snTextsThatAreNoNumbersStay();
    void dmxChangeMovesChannelAndBindings();
    void bindingStaysWhileAnotherChannelUsesIt();
    void dmxChangeOfAnotherRuleChangesNothing();
    void rereadDmxFollowsTheTable();
    void remarkAlwaysReachesRegistry();
};

void TestFixtureSync::rowsInserted_data()
{
    QTest::addColumn<QList<int>>("sns");
    QTest::addColumn<int>("startSN");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    // Inserting count rows at startSN raises every SN at or above it by count. For example, {3, 5,
    // 9} with (5, 1) becomes 3, 6, 10.
    QTest::newRow("one row above SN 5") << QList<int>{3, 5, 9} << 5 << 1 << "3,6,10";
    QTest::newRow("three rows above SN 5") << QList<int>{3, 5, 9} << 5 << 3 << "3,8,12";
    QTest::newRow("above the first rule") << QList<int>{1, 2} << 1 << 2 << "3,4";
    // The third argument is the table size, 3072. SN 3070 moves to 3072 and stays, while 3071 and
    // 3072 move past the end and are dropped.
    QTest::newRow("rules pushed off the table go") << QList<int>{3, 3070, 3071, 3072} << 4 << 2 << "3,3072";
}

void TestFixtureSync::rowsInserted()
{
    QFETCH(QList<int>, sns);
    QFETCH(int, startSN);
    QFETCH(int, count);
    QFETCH(QString, expected);
    Stage stage;
    stage.add(QStringLiteral("Spot"), sns);
    stage.sync.rowsInserted(startSN, count, 3072);
    QCOMPARE(stage.registrySns(QStringLiteral("Spot")), expected);
    QCOMPARE(stage.recordSns(0), expected);
    QCOMPARE(stage.usedSns(), expected);
}

void TestFixtureSync::rowsDeleted()
{
    Stage stage;
    stage.add(QStringLiteral("Spot"), {3, 5, 6, 9});
    stage.add(QStringLiteral("Wash"), {4, 12});
    // The arguments are the first and last rows, counted from 0, so (4, 5) removes SNs 5 and 6 and
    // lowers later SNs by 2. Spot {3, 5, 6, 9} becomes 3, 7 and Wash {4, 12} becomes 4, 10.
    stage.sync.rowsDeleted(4, 5);
    QCOMPARE(stage.registrySns(QStringLiteral("Spot")), QStringLiteral("3,7"));
    QCOMPARE(stage.registrySns(QStringLiteral("Wash")), QStringLiteral("4,10"));
    QCOMPARE(stage.recordSns(0), QStringLiteral("3,7"));
    QCOMPARE(stage.recordSns(1), QStringLiteral("4,10"));
    QCOMPARE(stage.usedSns(), QStringLiteral("3,4,7,10"));
}

void TestFixtureSync::snTextsThatAreNoNumbersStay()
{
    Stage stage;
    stage.add(QStringLiteral("Spot"), {9});
    stage.records[0].selectedChannels << ChannelInfo{QStringLiteral("x"), 1, QString()};
    // SN 9 goes up to 10 on the insert at SN 1, and back to 9 when row 0 (SN 1) is deleted. The
    // "x" entry is left as it is both times.
    stage.sync.rowsInserted(1, 1, 3072);
    stage.sync.rowsDeleted(0, 0);
    QCOMPARE(stage.recordSns(0), QStringLiteral("9,x"));
}

void TestFixtureSync::dmxChangeMovesChannelAndBindings()
{
    Stage stage;
    stage.add(QStringLiteral("Spot"), {7, 8});
    // Only the channel with SN 7 moves, from DMX 70 to 40, and SN 8 stays on 80. Red was bound to
    // 70, which no other channel now uses, so Red follows to 40 in both stores.
    stage.sync.changeDmx(7, 40);
    const LightFixture spot = stage.registry.getLightFixture(QStringLiteral("Spot"));
    QCOMPARE(spot.channels.at(0).dmxChannel, 40);
    QCOMPARE(spot.channels.at(1).dmxChannel, 80);
    QCOMPARE(spot.redDmxChannel, 40);
    QCOMPARE(stage.records.at(0).selectedChannels.at(0).dmxCH, 40);
    QCOMPARE(stage.records.at(0).channelBindings.value(QStringLiteral("Red")), 40);
}

void TestFixtureSync::bindingStaysWhileAnotherChannelUsesIt()
{
    Stage stage;
    stage.add(QStringLiteral("Spot"), {7, 8});
    LightFixture spot = stage.registry.getLightFixture(QStringLiteral("Spot"));
    spot.channels[1].dmxChannel = 70;
    stage.registry.addLightFixture(spot);
    stage.records[0].selectedChannels[1].dmxCH = 70;
    // SN 8 also drives DMX 70 here, so moving SN 7 to 40 leaves Red on 70.
    stage.sync.changeDmx(7, 40);
    QCOMPARE(stage.registry.getRedDmxChannel(QStringLiteral("Spot")), 70);
    QCOMPARE(stage.records.at(0).channelBindings.value(QStringLiteral("Red")), 70);
}

void TestFixtureSync::dmxChangeOfAnotherRuleChangesNothing()
{
    Stage stage;
    stage.add(QStringLiteral("Spot"), {7});
    // No fixture has SN 8, so Spot keeps DMX 70 and its Red binding.
    stage.sync.changeDmx(8, 40);
    QCOMPARE(stage.registry.getLightFixture(QStringLiteral("Spot")).channels.at(0).dmxChannel, 70);
    QCOMPARE(stage.registry.getRedDmxChannel(QStringLiteral("Spot")), 70);
}

void TestFixtureSync::rereadDmxFollowsTheTable()
{
    Stage stage;
    stage.add(QStringLiteral("Spot"), {2, 3});
    // The function returns 0 for SN 2 and 33 otherwise. The value 0 is taken as given, Red follows
    // SN 2's channel to 0, and the remark is untouched.
    stage.sync.rereadDmx([](int sn) { return sn == 2 ? 0 : 33; });
    const LightFixture spot = stage.registry.getLightFixture(QStringLiteral("Spot"));
    QCOMPARE(spot.channels.at(0).dmxChannel, 0);
    QCOMPARE(spot.channels.at(1).dmxChannel, 33);
    QCOMPARE(spot.redDmxChannel, 0);
    QCOMPARE(spot.channels.at(0).remark, QStringLiteral("r2"));
}

void TestFixtureSync::remarkAlwaysReachesRegistry()
{
    Stage stage;
    stage.add(QStringLiteral("Spot"), {5});
    stage.add(QStringLiteral("Wash"), {6});
    // The remark is matched by SN, so only Spot's SN 5 channel changes. The registry lookups use
    // DMX channel 10 × SN, which is 50 and 60.
    stage.sync.changeRemark(5, QStringLiteral("Front left"));
    QCOMPARE(stage.registry.getDmxChannelRemark(QStringLiteral("Spot"), 50), QStringLiteral("Front left"));
    QCOMPARE(stage.registry.getDmxChannelRemark(QStringLiteral("Wash"), 60), QStringLiteral("r6"));
    QCOMPARE(stage.records.at(0).selectedChannels.at(0).remark, QStringLiteral("Front left"));
    QCOMPARE(stage.records.at(1).selectedChannels.at(0).remark, QStringLiteral("r6"));
}

QTEST_APPLESS_MAIN(TestFixtureSync)
#include "tst_fixturesync.moc"
