/*
 * Tests the rule-table search helpers. RuleFind reads a query as a DMX channel, text, a MIDI
 * message or nothing, and filters the sample rule rows and remark texts by it. RuleFind also
 * decides whether a row holds content and turns an SN text into a row index. RowCycle steps
 * through the matching rows and wraps at either end. Each test slot has a _data slot whose named
 * rows QtTest feeds to it one at a time, and the sample lists are rebuilt on every call.
 */
#include "dmxaliases.h"
#include "notenames.h"
#include "rowcycle.h"
#include "rulefind.h"
#include "sheetrows.h"

#include <QTest>

using SheetRows::rule;

class TestRuleFind : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matchingRows_data();
    void matchingRows();
    void refusedQueries_data();
    void refusedQueries();
    void remarksWithoutRules();
    void holdsContent_data();
    void holdsContent();
    void rowOfSn_data();
    void rowOfSn();
    void step_data();
    void step();
};

namespace {

// Rules sit at rows 0, 1, 2, 3 and 5 of an eight-row table. The expected row lists in
// matchingRows_data are indices into this table.
QList<QStringList> sampleRules()
{
    return SheetRows::table(8, {rule(0, "12-Spot left", "Note", "60 / C4"), rule(1, "12-Spot left", "CC", "7"),
                                rule(2, "13", "AT", "60 / C4"), rule(3, "300-Wash", "Note", "61 / C#4", "3"),
                                rule(5, "1", "CC", "60")});
}

QStringList sampleRemarks()
{
    // Remarks use the same row indices as the rules. Rows 1 and 4 both contain "fog" in different
    // case, and row 4 has no rule of its own.
    return {"", "Fog machine", "", "", "fog FLOOR", "", "", ""};
}

QStringList sampleAliases()
{
    // Aliases are indexed from zero. Index 11 names DMX channel 12, 12 names channel 13 and 299
    // names channel 300, which matches the DMX cells of the sample rules.
    QStringList aliases = DmxAliases::emptyList();
    aliases[11] = "Spot left";
    aliases[12] = "Spot right";
    aliases[299] = "Wash";
    return aliases;
}

} // namespace

void TestRuleFind::matchingRows_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("cnum");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("rows");

    // A bare number is read as a DMX channel. Rows 0 and 1 carry channel 12, and row 5's channel 1
    // does not match.
    QTest::newRow("DMX number") << "12" << 2 << int(RuleFind::DmxChannel) << QList<int>{0, 1};
    QTest::newRow("DMX prefix") << "dmx 300" << 2 << int(RuleFind::DmxChannel) << QList<int>{3};
    QTest::newRow("a channel without rules") << "99" << 2 << int(RuleFind::DmxChannel) << QList<int>{};
    // Row 2 matches only through the alias of channel 13 ("Spot right"), since its DMX cell holds
    // just "13".
    QTest::newRow("alias, any case") << "spot" << 2 << int(RuleFind::Text) << QList<int>{0, 1, 2};
    QTest::newRow("alias word") << "Wash" << 2 << int(RuleFind::Text) << QList<int>{3};
    QTest::newRow("remark substring") << "fog" << 2 << int(RuleFind::Text) << QList<int>{1, 4};
    QTest::newRow("Note number") << "Note 60" << 2 << int(RuleFind::Message) << QList<int>{0};
    QTest::newRow("Note name") << "note C#4" << 2 << int(RuleFind::Message) << QList<int>{3};
    // A bare note name finds both Note and AT rules that carry note 60, but not row 5, whose CC 60
    // is a controller number.
    QTest::newRow("bare name meets Note and AT") << "C4" << 2 << int(RuleFind::Message) << QList<int>{0, 2};
    QTest::newRow("bare name in lower case") << "c4" << 2 << int(RuleFind::Message) << QList<int>{0, 2};
    // With cnum 1, note 60 is named C3, so "C3" finds the same rows that "C4" finds under cnum 2.
    QTest::newRow("name in convention C3") << "C3" << 1 << int(RuleFind::Message) << QList<int>{0, 2};
    QTest::newRow("C3 in convention C4 is note 48") << "C3" << 2 << int(RuleFind::Message) << QList<int>{};
    QTest::newRow("CC number") << "CC 7" << 2 << int(RuleFind::Message) << QList<int>{1};
    QTest::newRow("CC 60 is no note") << "CC 60" << 2 << int(RuleFind::Message) << QList<int>{5};
    QTest::newRow("every AT rule") << "AT" << 2 << int(RuleFind::Message) << QList<int>{2};
    QTest::newRow("AT number") << "AT 60" << 2 << int(RuleFind::Message) << QList<int>{2};
    QTest::newRow("every CC rule") << "cc" << 2 << int(RuleFind::Message) << QList<int>{1, 5};
    // Quotes make the query plain text, so "CC" and "12" are not read as a status or a channel. As
    // text they find no row in these samples.
    QTest::newRow("quotes search text") << "\"CC\"" << 2 << int(RuleFind::Text) << QList<int>{};
    QTest::newRow("quoted number is text") << "\"12\"" << 2 << int(RuleFind::Text) << QList<int>{};
    // A query of only spaces gives kind Nothing and no rows.
    QTest::newRow("empty query") << "  " << 2 << int(RuleFind::Nothing) << QList<int>{};
}

void TestRuleFind::matchingRows()
{
    QFETCH(QString, query);
    QFETCH(int, cnum);
    QFETCH(int, kind);
    QFETCH(QList<int>, rows);
    // cnum sets the note-name convention used to read names in the query.
    const RuleFind find(query, sampleAliases(), cnum);
    QCOMPARE(int(find.kind()), kind);
    // Every accepted query must leave the error text empty.
    QCOMPARE(find.error(), QString());
    QCOMPARE(find.matchingRows(sampleRules(), sampleRemarks()), rows);
}

void TestRuleFind::refusedQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("error");
    // The valid channel range is 1 to 1024, so both 0 and 1025 are refused.
    QTest::newRow("DMX 0") << "0" << "DMX channels run from 1 to 1024.";
    QTest::newRow("DMX 1025") << "1025" << "DMX channels run from 1 to 1024.";
    QTest::newRow("note 128") << "Note 128" << "Note and controller numbers run from 0 to 127.";
    QTest::newRow("CC with a name") << "CC C4" << "\"C4\" is no controller number (0 .. 127).";
    // Db4 is refused as a name, and the message cites note 60 as C4 because the test uses the C4
    // convention.
    QTest::newRow("unknown name") << "Note Db4" << "\"Db4\" is no note name or number (0 .. 127); note 60 is C4.";
}

void TestRuleFind::refusedQueries()
{
    QFETCH(QString, query);
    QFETCH(QString, error);
    const RuleFind find(query, sampleAliases(), NoteNames::C4);
    QCOMPARE(find.error(), error);
    // A refused query matches no row at all.
    QCOMPARE(find.matchingRows(sampleRules(), sampleRemarks()), QList<int>{});
}

void TestRuleFind::remarksWithoutRules()
{
    // Before a read the rule table has no rows, the remarks have theirs.
    const RuleFind find("floor", {}, NoteNames::C4);
    // With no rule rows, matches still come from the remarks, and "floor" finds row 4's "fog
    // FLOOR" regardless of case.
    QCOMPARE(find.matchingRows({}, sampleRemarks()), QList<int>{4});
}

void TestRuleFind::holdsContent_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<bool>("holds");
    QTest::newRow("free slot") << SheetRows::empty(3) << "" << false;
    // An SN alone does not count as content, while a remark or any other filled cell does.
    QTest::newRow("SN only") << QStringList{"4"} << "" << false;
    QTest::newRow("remark only") << SheetRows::empty(3) << "note" << true;
    QTest::newRow("one cell") << QStringList{"4", "", "", "", "", "", "", "", "", "ON"} << "" << true;
    QTest::newRow("a rule") << rule(3, "1", "CC", "1") << "" << true;
}

void TestRuleFind::holdsContent()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, remark);
    QFETCH(bool, holds);
    QCOMPARE(RuleFind::holdsContent(cells, remark), holds);
}

void TestRuleFind::rowOfSn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    // SNs are one-based, so row = SN - 1. For example, " 12 " is trimmed and gives row 11.
    QTest::newRow("first") << "1" << 0;
    QTest::newRow("last") << "3072" << 3071;
    QTest::newRow("spaces") << " 12 " << 11;
    // Anything outside 1 to the row count, or not a number, gives -1.
    QTest::newRow("past the end") << "3073" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("negative") << "-3" << -1;
    QTest::newRow("text") << "abc" << -1;
}

void TestRuleFind::rowOfSn()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QCOMPARE(RuleFind::rowOfSn(text, 3072), row);
}

void TestRuleFind::step_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("next");
    const QList<int> rows{3, 8, 20};
    // Forward from -1 gives the first match, and the current row need not be a match itself.
    QTest::newRow("none") << QList<int>{} << 5 << true << -1;
    QTest::newRow("from before the first") << rows << -1 << true << 3;
    QTest::newRow("from a match") << rows << 3 << true << 8;
    QTest::newRow("between matches") << rows << 10 << true << 20;
    // Forward from the last match wraps to the first, and backward from the first wraps to the
    // last.
    QTest::newRow("wraps forward") << rows << 20 << true << 3;
    QTest::newRow("back from a match") << rows << 8 << false << 3;
    QTest::newRow("back between") << rows << 10 << false << 8;
    QTest::newRow("wraps back") << rows << 3 << false << 20;
    // With a single match, a step returns that same row.
    QTest::newRow("single match stays") << QList<int>{7} << 7 << true << 7;
}

void TestRuleFind::step()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, current);
    QFETCH(bool, forward);
    QFETCH(int, next);
    QCOMPARE(RowCycle::step(rows, current, forward), next);
}

QTEST_APPLESS_MAIN(TestRuleFind)
#include "tst_rulefind.moc"
