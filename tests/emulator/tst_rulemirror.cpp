/*
 * Checks the static helpers of RuleMirror on a QStandardItemModel rule table. rebuild makes a
 * MirrorEntry of "columnN" keys for each row, holding the non-empty texts of columns 0 to 4. It
 * also makes a second entry, with columns 2 to 4 only, for each row whose column 2 is not empty.
 * It is called again after edits and must replace both lists rather than add to them.
 * ruleDmxChannel reads the number at the front of a rule's DMX text, and panelDmxText and
 * panelDmxChannel convert channel numbers to and from the "512+n" form used past channel 512.
 */
#include "rulemirror.h"

#include <QStandardItemModel>
#include <QtTest>

class TestRuleMirror : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fullTableWithFiveCcRules();
    void entryTexts();
    void noModelNoEntries();
    void rebuildFollowsEdits();
    void ruleDmxChannel_data();
    void ruleDmxChannel();
    void panelDmx_data();
    void panelDmx();
};

// All 3072 rows have an SN and five have CC in column 2, so the rule list takes every row and the
// controller list only those five, in row order.
void TestRuleMirror::fullTableWithFiveCcRules()
{
    QStandardItemModel rules(3072, 10);
    for (int r = 0; r < 3072; ++r)
        rules.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
    for (int r : {0, 9, 100, 2000, 3071}) {
        rules.setItem(r, 2, new QStandardItem(QStringLiteral("CC")));
        rules.setItem(r, 3, new QStandardItem(QStringLiteral("7")));
    }
    QList<MirrorEntry> ruleMirror;
    QList<MirrorEntry> controllerMirror;
    RuleMirror::rebuild(&rules, &ruleMirror, &controllerMirror);
    QCOMPARE(ruleMirror.size(), 3072);
    QCOMPARE(controllerMirror.size(), 5);
    // The last row's SN text comes through as "3072" under "column0".
    QCOMPARE(ruleMirror.at(3071).value(QStringLiteral("column0")), QStringLiteral("3072"));
    QCOMPARE(controllerMirror.at(4).value(QStringLiteral("column2")), QStringLiteral("CC"));
    // Controller entries leave the SN out even where the row has one.
    QVERIFY(!controllerMirror.at(0).contains(QStringLiteral("column0")));
}

void TestRuleMirror::entryTexts()
{
    QStandardItemModel rules(1, 10);
    const QStringList texts{"1", "12-Front", "Note", "60 / C4", "1", "", "", "", "", ""};
    for (int c = 0; c < texts.size(); ++c)
        rules.setItem(0, c, new QStandardItem(texts.at(c)));
    // Column 5 now holds "255", yet the expected entry ends at column4: only columns 0 to 4 are
    // copied, and only when their text is not empty.
    rules.setItem(0, 5, new QStandardItem(QStringLiteral("255")));
    QList<MirrorEntry> ruleMirror;
    QList<MirrorEntry> controllerMirror;
    RuleMirror::rebuild(&rules, &ruleMirror, &controllerMirror);
    const MirrorEntry expected{{"column0", "1"}, {"column1", "12-Front"}, {"column2", "Note"},
                               {"column3", "60 / C4"}, {"column4", "1"}};
    QCOMPARE(ruleMirror, QList<MirrorEntry>{expected});
    // The controller entry drops column1 ("12-Front") as well as column0.
    QCOMPARE(controllerMirror.at(0).keys(), (QStringList{"column2", "column3", "column4"}));
}

// The cells are edited in place after a first rebuild. Each row's entry must follow the new texts,
// and the controller list must follow the new set of rows that have text in column 2.
void TestRuleMirror::rebuildFollowsEdits()
{
    QStandardItemModel rules(3, 10);
    for (int r = 0; r < 3; ++r) {
        rules.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        rules.setItem(r, 1, new QStandardItem(QStringLiteral("12")));
        rules.setItem(r, 2, new QStandardItem(QStringLiteral("CC")));
    }
    QList<MirrorEntry> ruleMirror;
    QList<MirrorEntry> controllerMirror;
    RuleMirror::rebuild(&rules, &ruleMirror, &controllerMirror);
    rules.item(1, 1)->setText(QStringLiteral("40"));
    rules.item(2, 2)->setText(QString());
    rules.item(0, 2)->setText(QStringLiteral("Note"));
    RuleMirror::rebuild(&rules, &ruleMirror, &controllerMirror);
    QCOMPARE(ruleMirror.at(1).value(QStringLiteral("column1")), QStringLiteral("40"));
    // Emptying row 2's column 2 removes that key rather than storing an empty text.
    QCOMPARE(ruleMirror.at(2).keys(), (QStringList{"column0", "column1"}));
    // Only rows 0 and 1 still have text in column 2, so the controller list shrinks to two in row
    // order: Note first, then CC.
    QCOMPARE(controllerMirror.size(), 2);
    QCOMPARE(controllerMirror.at(0).value(QStringLiteral("column2")), QStringLiteral("Note"));
    QCOMPARE(controllerMirror.at(1).value(QStringLiteral("column2")), QStringLiteral("CC"));

    // Rows come back: the lists no longer line up with the rows, and still come out right.
    rules.item(2, 2)->setText(QStringLiteral("AT"));
    RuleMirror::rebuild(&rules, &ruleMirror, &controllerMirror);
    // Row 2 has a kind again and is the last row, so its entry comes back at index 2.
    QCOMPARE(controllerMirror.size(), 3);
    QCOMPARE(controllerMirror.at(2).value(QStringLiteral("column2")), QStringLiteral("AT"));
}

void TestRuleMirror::noModelNoEntries()
{
    QList<MirrorEntry> ruleMirror{MirrorEntry{{"column0", "1"}}};
    QList<MirrorEntry> controllerMirror;
    // A null model empties the rule list, which held one entry before the call.
    RuleMirror::rebuild(nullptr, &ruleMirror, &controllerMirror);
    QVERIFY(ruleMirror.isEmpty());
}

// A rule's DMX text may carry an alias after a dash; with no number in front the channel is 0.
void TestRuleMirror::ruleDmxChannel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("channel");
    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("alias") << "12-Front" << 12;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no number") << "Front" << 0;
}

void TestRuleMirror::ruleDmxChannel()
{
    QFETCH(QString, text);
    QFETCH(int, channel);
    QCOMPARE(RuleMirror::ruleDmxChannel(text), channel);
}

// Channels past 512 are written as 512+(channel − 512): 513 gives "512+1" and 600 gives "512+88",
// while 512 itself stays plain.
void TestRuleMirror::panelDmx_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("text");
    QTest::newRow("first output") << 12 << "12";
    QTest::newRow("last of the first output") << 512 << "512";
    QTest::newRow("first of the second output") << 513 << "512+1";
    QTest::newRow("second output") << 600 << "512+88";
}

// Each row checks both directions. panelDmxChannel also accepts the "12-Front" alias form. For
// text with no number it gives −1, where ruleDmxChannel gives 0.
void TestRuleMirror::panelDmx()
{
    QFETCH(int, channel);
    QFETCH(QString, text);
    QCOMPARE(RuleMirror::panelDmxText(channel), text);
    QCOMPARE(RuleMirror::panelDmxChannel(text), channel);
    QCOMPARE(RuleMirror::panelDmxChannel(QStringLiteral("Front")), -1);
    QCOMPARE(RuleMirror::panelDmxChannel(QStringLiteral("12-Front")), 12);
}

// QTEST_APPLESS_MAIN builds no application object.
QTEST_APPLESS_MAIN(TestRuleMirror)
#include "tst_rulemirror.moc"
