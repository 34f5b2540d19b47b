/*
 * Tests RuleCheck, which marks rule rows as Conflict, Note, Incomplete or Invalid and keeps the
 * marks current row by row. Data-driven cases pin which rows a full check flags, and confirm that
 * entries() and strongest() agree with each row's markers. Focused tests pin the marker texts. A
 * seeded random edit sequence then compares updateRow against a fresh setRows after each edit,
 * both the markers and the list of rows reported as changed.
 */
#include "rulecheck.h"
#include "sheetrows.h"

#include <QRandomGenerator>
#include <QTest>

using SheetRows::rule;

class TestRuleCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fullCheck_data();
    void fullCheck();
    void conflictTextNamesPartners();
    void messageOnSeveralDmxChannelsIsNoted();
    void incompleteTextNamesMissingCells();
    void manyEqualRulesAreCountedNotListed();
    void updateMatchesFullCheck();
    void updateReportsChangedRows();
};

namespace {

// The row is taken by value, so the caller's row stays untouched. The result is a one-row list.
QList<QStringList> withCell(QStringList row, int column, const QString &text)
{
    row[column] = text;
    return {row};
}

} // namespace

void TestRuleCheck::fullCheck_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<int>>("conflicts");
    QTest::addColumn<QList<int>>("notes");
    QTest::addColumn<QList<int>>("incomplete");

    QTest::newRow("one rule") << QList<QStringList>{rule(0, "5", "Note", "60 / C4")}
                              << QList<int>{} << QList<int>{} << QList<int>{};
    QTest::newRow("same message, same DMX")
        << QList<QStringList>{rule(0, "5", "Note", "60 / C4", "3"), rule(1, "5", "Note", "60 / C4", "3")}
        << QList<int>{0, 1} << QList<int>{} << QList<int>{};
    // ALL overlaps channel 16, so both rules answer the same message on DMX 5 and conflict. Their
    // Channel cells differ, so DMX 5 also counts as driven by different messages, which adds a
    // note.
    QTest::newRow("ALL meets every channel")
        << QList<QStringList>{rule(0, "5", "CC", "7", "ALL"), rule(1, "5", "CC", "7", "16")}
        << QList<int>{0, 1} << QList<int>{0, 1} << QList<int>{};
    // The channels do not overlap, so there is no conflict, but DMX 5 is driven by two different
    // messages, which makes a note.
    QTest::newRow("different channels: a note, no conflict")
        << QList<QStringList>{rule(0, "5", "CC", "7", "2"), rule(1, "5", "CC", "7", "3")}
        << QList<int>{} << QList<int>{0, 1} << QList<int>{};
    // The emulator simulates one DMX channel for such a message: the user is told.
    QTest::newRow("same message, other DMX")
        << QList<QStringList>{rule(0, "5", "Note", "60 / C4"), rule(1, "6", "Note", "60 / C4")}
        << QList<int>{} << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("same number, other channels, other DMX")
        << QList<QStringList>{rule(0, "5", "Note", "60 / C4", "1"), rule(1, "6", "Note", "60 / C4", "2")}
        << QList<int>{} << QList<int>{} << QList<int>{};
    // Note and AT of one number are different messages on DMX 5, so there is a note and no
    // conflict.
    QTest::newRow("Note and AT of one number differ")
        << QList<QStringList>{rule(0, "5", "Note", "60 / C4"), rule(1, "5", "AT", "60 / C4")}
        << QList<int>{} << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("a disabled rule takes no part")
        << QList<QStringList>{rule(0, "5", "Note", "60 / C4"), rule(1, "5", "Note", "60 / C4", "ALL", "OFF")}
        << QList<int>{} << QList<int>{} << QList<int>{};
    // "5-Spot" reads as DMX 5 and "60 / C3" as note 60, so rows 0 and 2 collide exactly as plain
    // numbers would.
    QTest::newRow("alias and name forms read as numbers")
        << QList<QStringList>{rule(0, "5-Spot", "Note", "60 / C4"), rule(2, "5", "Note", "60 / C3")}
        << QList<int>{0, 2} << QList<int>{} << QList<int>{};
    QTest::newRow("DMX 1025 is stored as 1")
        << QList<QStringList>{rule(0, "1", "CC", "1"), rule(1, "1025", "CC", "1")}
        << QList<int>{0, 1} << QList<int>{} << QList<int>{};
    QTest::newRow("a read's blank status never fires")
        << QList<QStringList>{rule(0, "5", " ", "60"), rule(1, "5", " ", "60")}
        << QList<int>{} << QList<int>{} << QList<int>{};
    // Rows 0 and 2 match on channel 1 and conflict. All three drive DMX 9 with differing Channel
    // cells, so all three get notes.
    QTest::newRow("three rules, two conflict")
        << QList<QStringList>{rule(0, "9", "Note", "1 / C#-1", "1"), rule(1, "9", "Note", "1 / C#-1", "2"),
                              rule(2, "9", "Note", "1 / C#-1", "1")}
        << QList<int>{0, 2} << QList<int>{0, 1, 2} << QList<int>{};
    QTest::newRow("a row with only DMX is incomplete")
        << withCell(SheetRows::empty(0), 1, "5") << QList<int>{} << QList<int>{} << QList<int>{0};
    // The encoder stores such a row as a disabled rule: nothing to report, no conflict.
    QTest::newRow("an empty Enable is a disabled rule, not incomplete")
        << QList<QStringList>{withCell(rule(0, "5", "CC", "7"), 9, "").first(), rule(1, "5", "CC", "7")}
        << QList<int>{} << QList<int>{} << QList<int>{};
    QTest::newRow("an empty Toggle is incomplete")
        << QList<QStringList>{withCell(rule(0, "5", "CC", "7"), 8, "").first()}
        << QList<int>{} << QList<int>{} << QList<int>{0};
    QTest::newRow("an empty row is fine") << QList<QStringList>{SheetRows::empty(0)}
                                          << QList<int>{} << QList<int>{} << QList<int>{};
}

void TestRuleCheck::fullCheck()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<int>, conflicts);
    QFETCH(QList<int>, notes);
    QFETCH(QList<int>, incomplete);
    RuleCheck check;
    check.setRows(SheetRows::table(4, rows));
    QCOMPARE(check.rowsOf(RuleCheck::Conflict), conflicts);
    QCOMPARE(check.rowsOf(RuleCheck::Note), notes);
    QCOMPARE(check.rowsOf(RuleCheck::Incomplete), incomplete);
    // Each flagged row adds one entry per kind, so the entries count is the sum of the per-kind
    // row lists. Invalid is added so that the equation holds even when Invalid rows appear.
    QCOMPARE(check.entries().size(),
             conflicts.size() + notes.size() + incomplete.size() + check.rowsOf(RuleCheck::Invalid).size());
    for (int r = 0; r < check.rowCount(); ++r) {
        const QList<RuleCheck::Marker> markers = check.markers(r);
        // strongest() must equal the kind of the first marker, so markers are listed strongest
        // first, and a row without markers gives nullopt.
        QCOMPARE(check.strongest(r), markers.isEmpty() ? std::nullopt : std::optional(markers.first().kind));
    }
}

void TestRuleCheck::messageOnSeveralDmxChannelsIsNoted()
{
    RuleCheck check;
    // Both rules use the default channel ALL for the same note, on DMX 12 and 13, with different
    // Fixed Values (200 and 255).
    QStringList fixed200 = rule(0, "12", "Note", "60 / C4");
    fixed200[5] = "200";
    QStringList fixed255 = rule(1, "13", "Note", "60 / C4");
    fixed255[5] = "255";
    check.setRows(SheetRows::table(4, {fixed200, fixed255}));
    QCOMPARE(check.markers(0),
             (QList<RuleCheck::Marker>{{RuleCheck::Note,
                                        "Note 60, channel ALL also drives DMX 13 in SN 2: the emulator shows only "
                                        "DMX 12 (SN 1) for it, with the Fixed Value and fades of these rules taken together"}}));
    QCOMPARE(check.rowsOf(RuleCheck::Note), (QList<int>{0, 1}));
    // Row by row: moving the second rule to DMX 12 makes it a conflict, not a note.
    QStringList moved = fixed255;
    moved[1] = "12";
    // updateRow returns the rows whose markers changed. Both rows change here, since their notes
    // turn into conflicts.
    QCOMPARE(check.updateRow(1, moved), (QList<int>{0, 1}));
    QCOMPARE(check.rowsOf(RuleCheck::Note), QList<int>{});
    QCOMPARE(check.rowsOf(RuleCheck::Conflict), (QList<int>{0, 1}));
    // Restoring the old cells restores the notes and again reports both rows.
    QCOMPARE(check.updateRow(1, fixed255), (QList<int>{0, 1}));
    QCOMPARE(check.rowsOf(RuleCheck::Note), (QList<int>{0, 1}));
}

void TestRuleCheck::conflictTextNamesPartners()
{
    RuleCheck check;
    // ALL overlaps channel 4 on DMX 12 (the alias reads as 12), which is a conflict. The differing
    // Channel cells also make DMX 12 a target of two messages, which adds a note.
    check.setRows(SheetRows::table(3, {rule(0, "12-Front", "CC", "7", "ALL"), rule(2, "12", "CC", "7", "4")}));
    QCOMPARE(check.markers(0), (QList<RuleCheck::Marker>{
                                   {RuleCheck::Conflict, "Conflict: CC 7, channel ALL also drives DMX 12 in SN 3"},
                                   {RuleCheck::Note, "DMX 12 is driven by 2 different messages"}}));
    QCOMPARE(check.entries().first(), (RuleCheck::Entry{0, RuleCheck::Conflict, check.markers(0).first().text}));
    // Entries follow row order and then marker order: row 0's conflict, row 0's note, then row 2's
    // conflict at index 2.
    QCOMPARE(check.entries().at(2).row, 2);
}

void TestRuleCheck::incompleteTextNamesMissingCells()
{
    QStringList row = rule(0, "5", "Note", "60 / C4");
    // Fixed Value and Enable are emptied, yet only Fixed Value is named as missing.
    row[5].clear();
    row[9].clear();
    RuleCheck check;
    check.setRows({row});
    QCOMPARE(check.markers(0),
             (QList<RuleCheck::Marker>{{RuleCheck::Incomplete, "Incomplete rule: no Fixed Value"}}));
}

void TestRuleCheck::manyEqualRulesAreCountedNotListed()
{
    QList<QStringList> rows;
    for (int r = 0; r < 3072; ++r)
        rows << rule(r, "1", "Note", "0 / C-1");
    RuleCheck check;
    check.setRows(rows);
    QCOMPARE(check.count(RuleCheck::Conflict), 3072);
    // Row 5 has 3071 partners. The text lists SNs 1, 2 and 3 and counts the rest: 3071 - 3 = 3068.
    QCOMPARE(check.markers(5).first().text,
             QStringLiteral("Conflict: Note 0, channel ALL also drives DMX 1 in SN 1, 2, 3 and 3068 more"));
}

namespace {

// Small value ranges so that edits often meet: conflicts, notes and incomplete rows all occur.
QStringList randomRow(QRandomGenerator &random, int row)
{
    // The blank Status " " is the form a read can produce, so such rows never fire.
    static const QStringList statuses = {"Note", "AT", "CC", " "};
    static const QStringList channels = {"ALL", "1", "2"};
    // DMX 1..3, controller 0..2, three channel cells and Enable ON three times in four make
    // collisions frequent.
    QStringList cells = rule(row, QString::number(random.bounded(1, 4)), statuses.at(random.bounded(4)),
                             QString::number(random.bounded(3)), channels.at(random.bounded(3)),
                             random.bounded(4) ? "ON" : "OFF");
    // One row in five loses one random cell in columns 1..9, which can make it incomplete or
    // disabled.
    if (random.bounded(5) == 0)
        cells[random.bounded(1, 10)].clear();
    // One row in six is replaced by a wholly empty row.
    if (random.bounded(6) == 0)
        cells = SheetRows::empty(row);
    return cells;
}

QList<QList<RuleCheck::Marker>> allMarkers(const RuleCheck &check)
{
    QList<QList<RuleCheck::Marker>> all;
    for (int r = 0; r < check.rowCount(); ++r)
        all << check.markers(r);
    return all;
}

} // namespace

void TestRuleCheck::updateMatchesFullCheck()
{
    QRandomGenerator random(14);
    QList<QStringList> rows;
    for (int r = 0; r < 40; ++r)
        rows << randomRow(random, r);
    RuleCheck live;
    live.setRows(rows);
    for (int step = 0; step < 2000; ++step) {
        const int row = random.bounded(int(rows.size()));
        rows[row] = randomRow(random, row);
        // The markers are captured before the update, so the rows that really changed can be
        // derived afterwards.
        const QList<QList<RuleCheck::Marker>> before = allMarkers(live);
        const QList<int> changed = live.updateRow(row, rows.at(row));

        // A check built from scratch on the same rows is the reference that the incremental state
        // must match.
        RuleCheck fresh;
        fresh.setRows(rows);
        const QList<QList<RuleCheck::Marker>> after = allMarkers(fresh);
        QCOMPARE(allMarkers(live), after);
        QList<int> expected;
        for (int r = 0; r < rows.size(); ++r) {
            if (before.at(r) != after.at(r))
                expected << r;
        }
        // updateRow must report exactly the rows whose markers differ, in ascending row order,
        // neither more nor fewer.
        QCOMPARE(changed, expected);
    }
}

void TestRuleCheck::updateReportsChangedRows()
{
    RuleCheck check;
    check.setRows(SheetRows::table(4, {rule(0, "5", "CC", "7"), rule(3, "6", "CC", "7")}));
    // Moving SN 4 onto DMX 5 makes both rules conflict.
    QCOMPARE(check.updateRow(3, rule(3, "5", "CC", "7")), (QList<int>{0, 3}));
    QCOMPARE(check.rowsOf(RuleCheck::Conflict), (QList<int>{0, 3}));
    // An edit past the end grows the table.
    QCOMPARE(check.updateRow(5, rule(5, "5", "CC", "8")), (QList<int>{0, 3, 5}));
    QCOMPARE(check.rowCount(), 6);
    // A negative row changes nothing and reports nothing.
    QCOMPARE(check.updateRow(-1, {}), QList<int>{});
}

QTEST_APPLESS_MAIN(TestRuleCheck)
#include "tst_rulecheck.moc"
