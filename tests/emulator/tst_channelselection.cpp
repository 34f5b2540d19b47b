// The add-fixture dialog's channel choice without a window: available rows, the SN order of
// the selection, and what the colour selectors offer.
#include "channelselection.h"

#include <QtTest>

namespace {

using Rows = QList<QList<QString>>;

// Collects the SN of each channel in list order, so one QCOMPARE checks both which channels are
// present and the order they are in.
QStringList sns(const QList<ChannelInfo> &channels)
{
    QStringList list;
    for (const ChannelInfo &c : channels)
        list << c.sn;
    return list;
}

} // namespace

class TestChannelSelection : public QObject
{
    Q_OBJECT

private slots:
    void fillReadsRowsAndLeavesUsedSNsOut()
    {
        ChannelSelection selection;
        // Each row is SN, DMX cell, remark; the DMX cell may carry an alias after a dash, as in
        // "12-Front", which reads as channel 12 with alias "Front".
        const Rows rows = {{"3", "12-Front", "Front, left"}, {"4", "15", ""}, {"5", "x", "Stage: left"}, {"", "7", "r"}};
        // The predicate reports SN "4" as used and also returns true for an empty SN, so the
        // SN-less row tests that fill does not exclude it.
        selection.fill(rows, [](const QString &sn) { return sn == QLatin1String("4") || sn.isEmpty(); });
        QCOMPARE(sns(selection.available()), (QStringList{"3", "5", ""}));   // an SN-less row is never "used"
        QCOMPARE(selection.available().at(0).dmxCH, 12);
        QCOMPARE(selection.available().at(0).remark, QStringLiteral("Front, left"));
        // The DMX cell "x" is not a number, so the row is kept with channel 0 rather than dropped.
        QCOMPARE(selection.available().at(1).dmxCH, 0);
        QCOMPARE(selection.available().at(1).remark, QStringLiteral("Stage: left"));
        // itemText is static and builds its text from the numeric channel, so the alias is absent;
        // shownText needs the selection because the alias is looked up there.
        QCOMPARE(ChannelSelection::itemText(selection.available().at(0)),
                 QStringLiteral("SN: 3, DMX CH: 12, Remark: Front, left"));
        // Shown with the alias its DMX cell carries; "15" and "x" carry none.
        QCOMPARE(selection.shownText(selection.available().at(0)), QStringLiteral("SN: 3, DMX CH: 12-Front, Remark: Front, left"));
        QCOMPARE(selection.aliasOf(12), QStringLiteral("Front"));
        // The SN-less row keeps its place after "5" and shows an empty SN with its plain channel.
        QCOMPARE(selection.shownText(selection.available().at(2)), QStringLiteral("SN: , DMX CH: 7, Remark: r"));
        // Channel 15 was read from a cell with no dash, so it has no alias.
        QCOMPARE(selection.aliasOf(15), QString());
    }

    // Each row gives the SNs already selected, the SN of the channel being added and the index it
    // must land at.
    void selectKeepsSnOrder_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("added");
        QTest::addColumn<int>("place");
        // SNs are ordered as numbers: as text "12" would sort before "3" and land at 0, but the
        // expected index is 1.
        QTest::newRow("between 3 and 20") << QStringList{"3", "20"} << QStringLiteral("12") << 1;
        QTest::newRow("empty selection") << QStringList{} << QStringLiteral("12") << 0;
        // An added SN equal to a selected one goes in front of it, at 1 rather than 2.
        QTest::newRow("before an equal SN") << QStringList{"3", "12"} << QStringLiteral("12") << 1;
        // An empty SN goes after every numbered one when selecting, unlike release, which puts it
        // first.
        QTest::newRow("SN-less goes last") << QStringList{"3", "20"} << QString() << 2;
    }

    void selectKeepsSnOrder()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, added);
        QFETCH(int, place);
        ChannelSelection selection;
        QList<ChannelInfo> chosen;
        for (const QString &sn : selected)
            chosen << ChannelInfo{sn, sn.toInt(), {}};
        selection.setSelected(chosen);
        // select(1) takes the second available entry; its remark "new" marks it in the selection,
        // and available must shrink to the single remaining entry.
        selection.setAvailable({{QStringLiteral("1"), 1, {}}, {added, 99, QStringLiteral("new")}});
        QCOMPARE(selection.select(1), place);
        QCOMPARE(selection.selected().at(place).remark, QStringLiteral("new"));
        QCOMPARE(selection.available().size(), 1);
    }

    void releaseReturnsInSnOrder()
    {
        ChannelSelection selection;
        selection.setAvailable({{"2", 2, {}}, {"9", 9, {}}});
        selection.setSelected({{"5", 5, {}}, {"", 6, {}}});
        // release(0) moves "5" back into available between "2" and "9" and returns its new index
        // there, 1.
        QCOMPARE(selection.release(0), 1);
        QCOMPARE(sns(selection.available()), (QStringList{"2", "5", "9"}));
        QCOMPARE(selection.release(0), 0);   // SN-less counts as 0
        QCOMPARE(sns(selection.available()), (QStringList{"", "2", "5", "9"}));
        QVERIFY(selection.selected().isEmpty());
    }

    void selectorsNeverOfferAChannelTwice_data()
    {
        // The four selector texts; an empty text means the selector holds no channel.
        QTest::addColumn<QStringList>("current");   // Red, Green, Blue, Brightness
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("choices");
        const QString c1 = QStringLiteral("DMX CH: 1"), c2 = QStringLiteral("DMX CH: 2"), c3 = QStringLiteral("DMX CH: 3");
        // Red holds channel 2, so Green is offered the empty choice and channels 1 and 3 only.
        QTest::newRow("Red on 2: Green offers 1 and 3") << QStringList{c2, "", "", ""} << 1 << QStringList{"", c1, c3};
        // The asking selector's own channel stays in its list, so Red still sees 2.
        QTest::newRow("a selector keeps its own") << QStringList{c2, "", "", ""} << 0 << QStringList{"", c1, c2, c3};
        // Red, Green and Brightness hold 1, 2 and 3, leaving Blue only the empty choice.
        QTest::newRow("three taken") << QStringList{c1, c2, "", c3} << 2 << QStringList{""};
        QTest::newRow("none taken") << QStringList{"", "", "", ""} << 3 << QStringList{"", c1, c2, c3};
    }

    void selectorsNeverOfferAChannelTwice()
    {
        QFETCH(QStringList, current);
        QFETCH(int, which);
        QFETCH(QStringList, choices);
        ChannelSelection selection;
        // Two rules on DMX 2: the selectors offer the channel once.
        selection.setSelected({{"1", 1, {}}, {"2", 2, {}}, {"7", 2, {}}, {"3", 3, {}}});
        // choicesFor works on the options list and the current selector texts alone, so no widgets
        // are needed.
        QCOMPARE(ChannelSelection::choicesFor(selection.colourOptions(), current, which), choices);
    }

    void channelOfChoice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("channel");
        // 513 is returned as is: the parse sets no upper bound on the channel.
        QTest::newRow("channel") << QStringLiteral("DMX CH: 513") << 513;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("no number") << QStringLiteral("DMX CH: x") << 0;
    }

    void channelOfChoice()
    {
        QFETCH(QString, text);
        QFETCH(int, channel);
        QCOMPARE(ChannelSelection::channelOfChoice(text), channel);
    }
};

// No QApplication is created, so everything ChannelSelection is asked to do here must work without
// widgets.
QTEST_APPLESS_MAIN(TestChannelSelection)
#include "tst_channelselection.moc"
