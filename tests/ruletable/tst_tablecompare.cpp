/*
 * Checks TableCompare, which sets the rows shown on screen against the rows read back from the box
 * and records, for each row, the columns that differ. Texts that store the same record count as
 * equal, such as an alias after the channel number, a note name in another octave or an empty
 * Enable. boxRows turns the records of a split stream into the texts a read would show. step walks
 * from one differing row to the next and wraps at the ends.
 */
#include "rulerecord.h"
#include "ruletexts.h"
#include "sheetrows.h"
#include "tablecompare.h"
#include "tablestream.h"

#include <QTest>

using SheetRows::rule;

class TestTableCompare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compare_data();
    void compare();
    void boxRowsOfAStream();
    void stepsThroughDifferences();
};

namespace {

// Takes the row by value, so each case alters one cell without touching the shared base row.
QStringList with(QStringList row, int column, const QString &text)
{
    row[column] = text;
    return row;
}

} // namespace

void TestTableCompare::compare_data()
{
    QTest::addColumn<QList<QStringList>>("screen");
    QTest::addColumn<QList<QStringList>>("box");
    QTest::addColumn<QList<TableCompare::Difference>>("differences");

    const QStringList note = rule(0, "12", "Note", "60 / C4");
    QTest::newRow("equal") << QList<QStringList>{note} << QList<QStringList>{note}
                           << QList<TableCompare::Difference>{};
    QTest::newRow("alias compares by channel")
        << QList<QStringList>{with(note, 1, "12-Front")} << QList<QStringList>{note}
        << QList<TableCompare::Difference>{};
    QTest::newRow("note name compares by number")
        << QList<QStringList>{with(note, 3, "60 / C3")} << QList<QStringList>{note}
        << QList<TableCompare::Difference>{};
    QTest::newRow("empty Enable is stored as OFF")
        << QList<QStringList>{with(note, 9, "")} << QList<QStringList>{with(note, 9, "OFF")}
        << QList<TableCompare::Difference>{};
    // A row without a complete rule stores as a free slot, so it matches the box's serial-only
    // row.
    QTest::newRow("incomplete row equals a free slot")
        << QList<QStringList>{with(SheetRows::empty(0), 1, "5")} << QList<QStringList>{{"1"}}
        << QList<TableCompare::Difference>{};
    QTest::newRow("one cell differs")
        << QList<QStringList>{with(note, 5, "200")} << QList<QStringList>{note}
        << QList<TableCompare::Difference>{{0, {5}}};
    QTest::newRow("channel and ALL differ")
        << QList<QStringList>{with(note, 4, "1")} << QList<QStringList>{note}
        << QList<TableCompare::Difference>{{0, {4}}};
    // When only one side holds a rule, every column from DMX to Enable (1 to 9) is reported, not
    // just the cells whose text differs.
    QTest::newRow("a rule where the box has a free slot")
        << QList<QStringList>{rule(0, "1", "CC", "0", "1", "OFF")} << QList<QStringList>{SheetRows::empty(0)}
        << QList<TableCompare::Difference>{{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    QTest::newRow("an incomplete row where the box has a rule")
        << QList<QStringList>{with(note, 6, "")} << QList<QStringList>{note}
        << QList<TableCompare::Difference>{{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    // Box rows past the end of the screen list count as free slots. Row 0 matches, while row 1
    // holds a rule and differs in all nine columns.
    QTest::newRow("rows missing on screen are free slots")
        << QList<QStringList>{} << QList<QStringList>{SheetRows::empty(0), rule(1, "3", "AT", "1 / C#-1")}
        << QList<TableCompare::Difference>{{1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    QTest::newRow("Note against AT")
        << QList<QStringList>{with(note, 2, "AT")} << QList<QStringList>{note}
        << QList<TableCompare::Difference>{{0, {2}}};
}

void TestTableCompare::compare()
{
    QFETCH(QList<QStringList>, screen);
    QFETCH(QList<QStringList>, box);
    QFETCH(QList<TableCompare::Difference>, differences);
    TableCompare comparison;
    comparison.compare(screen, box, 2);
    QCOMPARE(comparison.differences(), differences);
    // count is the number of differing rows, one per Difference, not the number of cells.
    QCOMPARE(comparison.count(), differences.size());
}

void TestTableCompare::boxRowsOfAStream()
{
    // A read hands over the stream; the comparison takes the texts a read would show.
    QList<QByteArray> records(TableStream::RecordCount, QByteArray(RuleRecord::Size, '\0'));
    // Only row 4 holds a rule. Every other slot stays eight zero bytes and decodes to its serial
    // alone.
    records[4] = RuleTexts::encode(rule(4, "513", "CC", "7", "2"));
    const QList<QStringList> box = TableCompare::boxRows(TableStream::split(TableStream::build(records)), 2);
    QCOMPARE(box.size(), 3072);
    QCOMPARE(box.at(4), rule(4, "513", "CC", "7", "2"));
    QCOMPARE(box.at(0), QStringList{"1"});

    QList<QStringList> screen = SheetRows::table(3072, {rule(4, "513-Dimmer", "CC", "7", "2")});
    TableCompare comparison;
    comparison.compare(screen, box, 2);
    QCOMPARE(comparison.count(), 0);
    // Turning Toggle on in row 4 makes the next compare report that row only, so compare replaces
    // the earlier result instead of adding to it.
    screen[4][8] = "ON";
    comparison.compare(screen, box, 2);
    QCOMPARE(comparison.rows(), QList<int>{4});
    QVERIFY(comparison.differs(4, 8));
    QVERIFY(!comparison.differs(4, 7));
    QVERIFY(!comparison.differs(3, 8));
}

void TestTableCompare::stepsThroughDifferences()
{
    const QList<QStringList> box = SheetRows::table(10, {});
    const QList<QStringList> screen =
        SheetRows::table(10, {rule(2, "1", "CC", "1"), rule(6, "1", "CC", "2"), rule(9, "1", "CC", "3")});
    TableCompare comparison;
    comparison.compare(screen, box, 2);
    QCOMPARE(comparison.rows(), (QList<int>{2, 6, 9}));
    // step returns the nearest differing row past the given one in the chosen direction and wraps:
    // forward from 9 gives 2, and backward from 0 gives 9.
    QCOMPARE(comparison.step(2, true), 6);
    QCOMPARE(comparison.step(9, true), 2);
    QCOMPARE(comparison.step(0, false), 9);
    comparison.compare(box, box, 2);
    // With no differences left, step returns -1.
    QCOMPARE(comparison.step(0, true), -1);
}

QTEST_APPLESS_MAIN(TestTableCompare)
#include "tst_tablecompare.moc"
