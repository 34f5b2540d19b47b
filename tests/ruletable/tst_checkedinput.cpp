// Typed values and pastes are checked by their column's rules before anything is written.
#include "checkedpaste.h"
#include "rulecheck.h"
#include "ruletable.h"
#include "typedcell.h"

#include <QTest>

// Exercises three checks that stand between user input and the model. TypedCell handles one typed
// value, CheckedPaste a pasted block, and RuleCheck the rows already in the table.
class TestCheckedInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typed_data();
    void typed();
    void pasteChecksEveryCell();
    void pasteRepeatsWhereTheBlockFits_data();
    void pasteRepeatsWhereTheBlockFits();
    void pasteReportNamesSnAndColumn();
    void ruleCheckFlagsInvalidCells();
};

void TestCheckedInput::typed_data()
{
    // column, text and status are the input. accepted is the expected verdict, and written is the
    // text stored when it is accepted.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("written");
    using namespace RuleTable;
    // DMX accepts 5, 12 and 300 and stores "012" as 12. It refuses 0, 1025 and words.
    QTest::newRow("DMX 5") << int(Dmx) << "5" << "Note" << true << "5";
    QTest::newRow("DMX 12") << int(Dmx) << "12" << "Note" << true << "12";
    QTest::newRow("DMX 300") << int(Dmx) << "300" << "Note" << true << "300";
    QTest::newRow("DMX 0 refused") << int(Dmx) << "0" << "Note" << false << "";
    QTest::newRow("DMX 1025 refused") << int(Dmx) << "1025" << "Note" << false << "";
    QTest::newRow("DMX leading zero") << int(Dmx) << "012" << "Note" << true << "12";
    QTest::newRow("DMX word refused") << int(Dmx) << "abc" << "Note" << false << "";
    // Fixed refuses 300 and -5 and accepts "off" in any case, storing it as "OFF". Channel takes
    // "all" as "ALL" and refuses 17.
    QTest::newRow("Fixed 300 refused") << int(Fixed) << "300" << "Note" << false << "";
    QTest::newRow("Fixed -5 refused") << int(Fixed) << "-5" << "Note" << false << "";
    QTest::newRow("Fixed off") << int(Fixed) << "off" << "Note" << true << "OFF";
    QTest::newRow("Fade In 1") << int(FadeIn) << "1" << "Note" << true << "1";
    QTest::newRow("Channel all") << int(Channel) << "all" << "Note" << true << "ALL";
    QTest::newRow("Channel 17 refused") << int(Channel) << "17" << "Note" << false << "";
    // Controller depends on the row's status. Under CC it takes plain numbers only and refuses 128
    // and note names. Under Note and AT it also takes note names, sharps and flats, stored as
    // "number / name".
    QTest::newRow("CC 7") << int(Controller) << "7" << "CC" << true << "7";
    QTest::newRow("CC 71") << int(Controller) << "71" << "CC" << true << "71";
    QTest::newRow("CC takes no note name") << int(Controller) << "C4" << "CC" << false << "";
    QTest::newRow("CC 128 refused") << int(Controller) << "128" << "CC" << false << "";
    QTest::newRow("Note 60") << int(Controller) << "60" << "Note" << true << "60 / C4";
    QTest::newRow("Note C4") << int(Controller) << "C4" << "Note" << true << "60 / C4";
    QTest::newRow("Note c#4") << int(Controller) << "c#4" << "Note" << true << "61 / C#4";
    // Db4 and C#4 are the same note: 60 for C4 plus one gives 61, stored with the sharp spelling.
    QTest::newRow("Note Db4") << int(Controller) << "Db4" << "Note" << true << "61 / C#4";
    QTest::newRow("AT C-1") << int(Controller) << "C-1" << "AT" << true << "0 / C-1";
    QTest::newRow("Note G9") << int(Controller) << "G9" << "Note" << true << "127 / G9";
    // G9 is 127, so G#9 would be 128, one past the top. H is not a note letter.
    QTest::newRow("Note G#9 refused") << int(Controller) << "G#9" << "Note" << false << "";
    QTest::newRow("Note H4 refused") << int(Controller) << "H4" << "Note" << false << "";
    QTest::newRow("Note own form") << int(Controller) << "60 / C4" << "Note" << true << "60 / C4";
}

void TestCheckedInput::typed()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(bool, accepted);
    QFETCH(QString, written);
    // The last argument selects the note naming. With 2, note 60 is written C4, as the rows above
    // expect.
    const CellRules::Verdict verdict = TypedCell::check(column, text, status, 2);
    QCOMPARE(verdict.accepted, accepted);
    // A refusal must carry a reason that can be shown to the user.
    if (accepted)
        QCOMPARE(verdict.text, written);
    else
        QVERIFY(!verdict.reason.isEmpty());
}

void TestCheckedInput::pasteChecksEveryCell()
{
    // A DMX value copied onto Status and Enable of a complete rule.
    const CheckedPaste::Result result = CheckedPaste::place({{"40", "40"}}, {0, RuleTable::Status, 1, 1}, 3072, 10, 2);
    QCOMPARE(result.cells.size(), 1);
    QCOMPARE(result.cells.first().column, int(RuleTable::Controller));
    QCOMPARE(result.refused.size(), 1);
    QCOMPARE(result.refused.first().column, int(RuleTable::Status));
    // Enable gets only the one-cell block, and it refuses "40", so nothing is written.
    const CheckedPaste::Result enable = CheckedPaste::place({{"40"}}, {3, RuleTable::Enable, 1, 1}, 3072, 10, 2);
    QVERIFY(enable.cells.isEmpty());
    QCOMPARE(enable.refused.size(), 1);
}

void TestCheckedInput::pasteRepeatsWhereTheBlockFits_data()
{
    // rows and columns size the target selection at row 10, column 1. written lists every cell as
    // "row,column=text" before the column checks are applied.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("one cell") << 1 << 1 << QStringList{"10,1=1", "10,2=Note", "11,1=2", "11,2=CC"};
    // The 2x2 block repeats only as many whole times as the selection holds. Four rows hold it
    // twice, and three rows hold it only once.
    QTest::newRow("four rows repeat the block twice")
        << 4 << 2 << QStringList{"10,1=1", "10,2=Note", "11,1=2", "11,2=CC", "12,1=1", "12,2=Note", "13,1=2", "13,2=CC"};
    QTest::newRow("three rows hold it once") << 3 << 2 << QStringList{"10,1=1", "10,2=Note", "11,1=2", "11,2=CC"};
    // Four columns wide, the block is repeated across into columns 3 and 4.
    QTest::newRow("two columns wide and four across")
        << 2 << 4 << QStringList{"10,1=1", "10,2=Note", "11,1=2", "11,2=CC", "10,3=1", "10,4=Note", "11,3=2", "11,4=CC"};
}

void TestCheckedInput::pasteRepeatsWhereTheBlockFits()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QStringList, written);
    const CheckedPaste::Result result =
        CheckedPaste::place({{"1", "Note"}, {"2", "CC"}}, {10, 1, rows, columns}, 3072, 10, 2);
    QStringList cells;
    for (const TableEdits::CellText &cell : result.cells)
        cells << QStringLiteral("%1,%2=%3").arg(cell.row).arg(cell.column).arg(cell.text);
    // Columns 3 and 4 refuse "1" and "Note"/"CC" as Controller and Channel texts only in part.
    QStringList expected;
    // The expected list is filtered through CellRules::check with the same naming. So this test
    // pins where the block lands, and the column rules alone decide which cells are accepted.
    for (const QString &cell : written) {
        const int column = cell.section(QLatin1Char(','), 1, 1).section(QLatin1Char('='), 0, 0).toInt();
        const QString text = cell.section(QLatin1Char('='), 1);
        if (CellRules::check(column, text, 2).accepted)
            expected << cell;
    }
    QCOMPARE(cells, expected);
}

void TestCheckedInput::pasteReportNamesSnAndColumn()
{
    // Row 4 is SN 5. The report names the SN counting from one and the column by its heading,
    // followed by the reason.
    const CheckedPaste::Result result = CheckedPaste::place({{"40"}}, {4, RuleTable::Status, 1, 1}, 3072, 10, 2);
    const QString report = CheckedPaste::report(result.cells.size(), result.refused);
    QVERIFY2(report.contains(QStringLiteral("SN 5, Status: Status cannot be \"40\"")), qPrintable(report));
    // With nothing refused there is no report, whatever number of cells was written.
    QVERIFY(CheckedPaste::report(3, {}).isEmpty());
}

void TestCheckedInput::ruleCheckFlagsInvalidCells()
{
    RuleCheck check;
    // sound is a complete valid rule. Each copy gets its own SN and DMX and one bad cell: a
    // negative Fixed, or a pasted "40" in Status.
    const QStringList sound{"1", "1", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "OFF", "ON"};
    QStringList negative = sound;
    negative[0] = "2";
    negative[RuleTable::Dmx] = "2";
    negative[RuleTable::Fixed] = "-5";
    QStringList pastedStatus = sound;
    pastedStatus[0] = "3";
    pastedStatus[RuleTable::Dmx] = "3";
    pastedStatus[RuleTable::Status] = "40";
    check.setRows({sound, negative, pastedStatus});
    // Rows count from 0 here: rows 1 and 2 are flagged and row 0 is not. Each row's marker text
    // names the column at fault.
    QCOMPARE(check.rowsOf(RuleCheck::Invalid), (QList<int>{1, 2}));
    QCOMPARE(check.strongest(1), std::optional<RuleCheck::Kind>(RuleCheck::Invalid));
    QVERIFY(check.markers(1).first().text.contains(QStringLiteral("Fixed Value")));
    QVERIFY(check.markers(2).first().text.contains(QStringLiteral("Status")));
    // Mended by hand, the finding goes.
    QVERIFY(check.updateRow(1, sound).contains(1));
    QCOMPARE(check.rowsOf(RuleCheck::Invalid), QList<int>{2});
}

QTEST_APPLESS_MAIN(TestCheckedInput)
#include "tst_checkedinput.moc"
