// Rule matching and the target value of one event, and the release decision of a key.
#include "ruleindex.h"
#include "ruleset.h"

#include <QTest>

// Lets EventKind be used as a QTest data column and read back by QFETCH; without it
// addColumn<EventKind> does not compile.
Q_DECLARE_METATYPE(EventKind)

class TestConversion : public QObject
{
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
    void releaseIgnored_data();
    void releaseIgnored();
    void fadeStep_data();
    void fadeStep();
    void indexFollowsTableEdits();
};

// Expected fades of -1 mean no fade; an expected DMX of 0 means no rule matched, and then the
// target is the incoming value unchanged.
void TestConversion::convert_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<double>("coefficient");
    QTest::addColumn<EventKind>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("fadeIn");
    QTest::addColumn<int>("fadeOut");
    QTest::addColumn<int>("dmx");
    QTest::addColumn<bool>("toggle");

    // The arguments to rule, as these rows use them, are DMX cell, status, number, channel, fixed
    // value, fade in, fade out, toggle and enabled; omitted trailing cells are left to rule's
    // defaults.
    const QList<QStringList> cc7{rule("5", "CC", "7")};
    // The three 2.01 rows pin the scaled result at the top, middle and bottom of the MIDI value
    // range.
    QTest::newRow("2.01 x 127 = 255") << cc7 << "1" << 2.01 << EventKind::CC << 7 << 127 << 255 << -1 << -1 << 5 << false;
    QTest::newRow("2.01 x 100 = 200") << cc7 << "1" << 2.01 << EventKind::CC << 7 << 100 << 200 << -1 << -1 << 5 << false;
    QTest::newRow("2.01 x 1 = 2") << cc7 << "1" << 2.01 << EventKind::CC << 7 << 1 << 2 << -1 << -1 << 5 << false;
    // 3.0 x 100 = 300, which is above the DMX range and is clamped to 255.
    QTest::newRow("3.0 x 100 clamps to 255") << cc7 << "1" << 3.0 << EventKind::CC << 7 << 100 << 255 << -1 << -1 << 5 << false;
    QTest::newRow("1.0 x 64 = 64") << cc7 << "1" << 1.0 << EventKind::CC << 7 << 64 << 64 << -1 << -1 << 5 << false;
    // Values outside 0..127 are not rejected: 1000 clamps to 255 and -5 to 0.
    QTest::newRow("out-of-range value clamps") << cc7 << "1" << 1.0 << EventKind::CC << 7 << 1000 << 255 << -1 << -1 << 5 << false;
    QTest::newRow("negative value clamps to 0") << cc7 << "1" << 1.0 << EventKind::CC << 7 << -5 << 0 << -1 << -1 << 5 << false;

    // A fixed value replaces the scaled one for any nonzero input, whatever the coefficient.
    const QList<QStringList> fixed80{rule("5", "CC", "7", "ALL", "80")};
    QTest::newRow("fixed 80, value 100") << fixed80 << "1" << 2.0 << EventKind::CC << 7 << 100 << 80 << -1 << -1 << 5 << false;
    QTest::newRow("fixed 80, value 1") << fixed80 << "1" << 2.0 << EventKind::CC << 7 << 1 << 80 << -1 << -1 << 5 << false;
    // A zero value still gives 0, so a fixed rule turns off on release.
    QTest::newRow("fixed 80, value 0 gives 0") << fixed80 << "1" << 2.0 << EventKind::CC << 7 << 0 << 0 << -1 << -1 << 5 << false;
    QTest::newRow("fixed 300 from the box clamps") << QList<QStringList>{rule("5", "CC", "7", "ALL", "300")} << "1" << 1.0
                                                   << EventKind::CC << 7 << 3 << 255 << -1 << -1 << 5 << false;
    // Fixed text that is not a number reads as 0, so this rule gives 0 instead of falling back to
    // scaling.
    QTest::newRow("fixed not a number reads 0") << QList<QStringList>{rule("5", "CC", "7", "ALL", "x")} << "1" << 1.0
                                                << EventKind::CC << 7 << 3 << 0 << -1 << -1 << 5 << false;
    QTest::newRow("fixed -5 from a hand-edited file clamps to 0")
        << QList<QStringList>{rule("5", "CC", "60", "ALL", "-5")} << "1" << 2.0 << EventKind::CC << 60 << 127 << 0
        << -1 << -1 << 5 << false;

    // Two CC rules on different controllers: an event picks only the rule for its own number, seen
    // through both the DMX channel and the fixed value.
    const QList<QStringList> ctl1and10{rule("1", "CC", "1", "1", "11"), rule("2", "CC", "10", "1", "22")};
    QTest::newRow("controller 1 uses only its rule") << ctl1and10 << "1" << 1.0 << EventKind::CC << 1 << 50 << 11 << -1 << -1 << 1 << false;
    QTest::newRow("controller 10 uses only its rule") << ctl1and10 << "1" << 1.0 << EventKind::CC << 10 << 50 << 22 << -1 << -1 << 2 << false;

    // A note rule and a CC rule share number 60; the event kind decides which one applies, and AT,
    // having no rule, keeps its raw value 9 with DMX 0.
    const QList<QStringList> noteAndCc{rule("3", "CC", "60", "ALL", "33"), rule("4", "Note", "60 / C4", "ALL", "44")};
    QTest::newRow("note never uses the CC rule") << noteAndCc << "1" << 1.0 << EventKind::Note << 60 << 9 << 44 << -1 << -1 << 4 << false;
    QTest::newRow("CC never uses the note rule") << noteAndCc << "1" << 1.0 << EventKind::CC << 60 << 9 << 33 << -1 << -1 << 3 << false;
    QTest::newRow("AT matches no note rule") << noteAndCc << "1" << 1.0 << EventKind::AT << 60 << 9 << 9 << -1 << -1 << 0 << false;

    // On channel 3 both rules match; for a note the fade in comes from the last match (10) while
    // the DMX channel comes from the first (7). On channel 4 only the ALL rule matches, so its
    // fade of 5 applies.
    const QList<QStringList> twoNotes{rule("7", "Note", "60 / C4", "ALL", "OFF", "5"), rule("8", "Note", "60 / C4", "3", "OFF", "10")};
    QTest::newRow("note: last fade wins, first DMX") << twoNotes << "3" << 1.0 << EventKind::Note << 60 << 9 << 9 << 10 << -1 << 7 << false;
    QTest::newRow("note: other channel leaves ALL") << twoNotes << "4" << 1.0 << EventKind::Note << 60 << 9 << 9 << 5 << -1 << 7 << false;
    // The same pair as CC rules keeps the first match's fade of 5, so notes and CCs merge matches
    // differently.
    const QList<QStringList> twoCc{rule("7", "CC", "60", "ALL", "OFF", "5"), rule("8", "CC", "60", "3", "OFF", "10")};
    QTest::newRow("CC: first fade wins, first DMX") << twoCc << "3" << 1.0 << EventKind::CC << 60 << 9 << 9 << 5 << -1 << 7 << false;

    QTest::newRow("rule channel differs: no match") << QList<QStringList>{rule("5", "CC", "7", "2", "80")} << "1" << 1.0
                                                    << EventKind::CC << 7 << 9 << 9 << -1 << -1 << 0 << false;
    // The ninth cell "OFF" disables the rule, so it does not match even though every other cell
    // fits.
    QTest::newRow("disabled rule is ignored") << QList<QStringList>{rule("5", "CC", "7", "ALL", "80", "5", "5", "ON", "OFF")}
                                              << "1" << 1.0 << EventKind::CC << 7 << 9 << 9 << -1 << -1 << 0 << false;
    // A disabled first row does not stop the search: the second row gives 90 on DMX 6.
    QTest::newRow("disabled first row, enabled second")
        << QList<QStringList>{rule("5", "CC", "7", "ALL", "80", "OFF", "OFF", "OFF", "OFF"), rule("6", "CC", "7", "ALL", "90")}
        << "1" << 1.0 << EventKind::CC << 7 << 9 << 90 << -1 << -1 << 6 << false;
    // The alias after the dash is ignored, and the cell reads as channel 12.
    QTest::newRow("aliased DMX cell 12-Front") << QList<QStringList>{rule("12-Front", "CC", "7")} << "1" << 1.0
                                               << EventKind::CC << 7 << 9 << 9 << -1 << -1 << 12 << false;
    // A controller cell that is not a number matches no event, including number 0, which is what a
    // failed parse would give.
    QTest::newRow("controller text not a number matches nothing")
        << QList<QStringList>{rule("5", "CC", "x", "ALL", "80")} << "1" << 1.0 << EventKind::CC << 0 << 9 << 9 << -1 << -1 << 0 << false;
    QTest::newRow("toggle ON with fades") << QList<QStringList>{rule("9", "Note", "61 / C#4", "ALL", "255", "5", "OFF", "ON")}
                                          << "1" << 1.0 << EventKind::Note << 61 << 100 << 255 << 5 << -1 << 9 << true;
    // "fast" is not a number and "0" is not positive, so both fade cells read as off (-1).
    QTest::newRow("bad fade texts are off") << QList<QStringList>{rule("9", "CC", "7", "ALL", "OFF", "fast", "0")}
                                            << "1" << 1.0 << EventKind::CC << 7 << 100 << 100 << -1 << -1 << 9 << false;
}

void TestConversion::convert()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, channel);
    QFETCH(double, coefficient);
    QFETCH(EventKind, kind);
    QFETCH(int, number);
    QFETCH(int, value);
    // RuleSet builds a table from the rows for the given channel and coefficient; QTEST then
    // compares each field with the data column of the same name.
    RuleSet rules(rows, channel, coefficient);
    const ConversionResult c = Conversion::convert(rules.source, kind, number, value);
    QTEST(c.target, "target");
    QTEST(c.fadeIn, "fadeIn");
    QTEST(c.fadeOut, "fadeOut");
    QTEST(c.dmx, "dmx");
    QTEST(c.toggle, "toggle");

    // Reading only the indexed rows gives the same result as walking the whole table.
    RuleIndex index;
    index.setModel(&rules.model);
    // The index must be given the model before rows() is asked; the list it returns limits convert
    // to those row numbers.
    const ConversionResult d = Conversion::convert(rules.source, kind, number, value, &index.rows(kind, number));
    QCOMPARE(d.target, c.target);
    QCOMPARE(d.fadeIn, c.fadeIn);
    QCOMPARE(d.fadeOut, c.fadeOut);
    QCOMPARE(d.dmx, c.dmx);
    QCOMPARE(d.toggle, c.toggle);
}

// Each case asks whether releasing note 60 on channel "1" is ignored, that is, whether a matching
// toggled rule holds the key.
void TestConversion::releaseIgnored_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<EventKind>("kind");
    QTest::addColumn<bool>("ignored");

    QTest::newRow("toggled note rule") << QList<QStringList>{rule("1", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON")}
                                       << EventKind::Note << true;
    QTest::newRow("plain note rule") << QList<QStringList>{rule("1", "Note", "60 / C4")} << EventKind::Note << false;
    // A plain AT rule on the same number does not stop the search, so the toggled note rule below
    // it still holds the note.
    QTest::newRow("AT rule above a toggled note rule")
        << QList<QStringList>{rule("1", "AT", "60 / C4"), rule("2", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON")}
        << EventKind::Note << true;
    // A toggle on an AT rule counts only for AT events, so a note release is not ignored.
    QTest::newRow("toggled AT rule does not hold a note")
        << QList<QStringList>{rule("1", "AT", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON"), rule("2", "Note", "60 / C4")}
        << EventKind::Note << false;
    QTest::newRow("toggled AT rule holds an AT key")
        << QList<QStringList>{rule("1", "AT", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON")} << EventKind::AT << true;
    // Only "ON" toggles; an empty toggle cell does not.
    QTest::newRow("empty toggle text is not toggled")
        << QList<QStringList>{rule("1", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "")} << EventKind::Note << false;
    QTest::newRow("disabled toggled rule is skipped")
        << QList<QStringList>{rule("1", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON", "OFF"), rule("2", "Note", "60 / C4")}
        << EventKind::Note << false;
    QTest::newRow("rule of another channel")
        << QList<QStringList>{rule("1", "Note", "60 / C4", "5", "OFF", "OFF", "OFF", "ON")} << EventKind::Note << false;
    // A rule with an empty DMX cell is skipped, even though it is toggled and enabled.
    QTest::newRow("rule without DMX is skipped")
        << QList<QStringList>{rule("", "Note", "60 / C4", "ALL", "OFF", "OFF", "OFF", "ON")} << EventKind::Note << false;
}

void TestConversion::releaseIgnored()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(EventKind, kind);
    RuleSet rules(rows, "1");
    QTEST(Conversion::releaseIgnored(rules.source, kind, 60), "ignored");
}

// Only a positive whole number gives a fade step; "OFF", empty text, non-numbers, zero and
// negatives all give -1, and 255 passes unchanged.
void TestConversion::fadeStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::newRow("OFF") << "OFF" << -1;
    QTest::newRow("5") << "5" << 5;
    QTest::newRow("255 from the box") << "255" << 255;
    QTest::newRow("not a number is off") << "abc" << -1;
    QTest::newRow("empty is off") << "" << -1;
    QTest::newRow("zero is off") << "0" << -1;
    QTest::newRow("negative is off") << "-3" << -1;
}

void TestConversion::fadeStep()
{
    QFETCH(QString, text);
    QTEST(Conversion::fadeStep(text), "step");
}

// The index follows edits to the model it was given, without setModel being called again.
void TestConversion::indexFollowsTableEdits()
{
    RuleSet rules({rule("1", "CC", "7"), rule("2", "Note", "7 / G-1"), rule("3", "CC", "8")});
    RuleIndex index;
    index.setModel(&rules.model);
    QCOMPARE(index.rows(EventKind::CC, 7), QList<int>{0});
    QCOMPARE(index.rows(EventKind::Note, 7), QList<int>{1});
    // Number 128 on CC and -1 on AT have no rows and give an empty list rather than failing.
    QVERIFY(index.rows(EventKind::CC, 128).isEmpty());
    QVERIFY(index.rows(EventKind::AT, -1).isEmpty());

    rules.model.item(2, RuleTable::Controller)->setText("7");
    // Setting row 2's controller to 7 adds it, and the rows stay in table order.
    QCOMPARE(index.rows(EventKind::CC, 7), (QList<int>{0, 2}));
    rules.model.item(1, RuleTable::Status)->setText("AT");
    // Changing row 1's status from Note to AT moves it from the Note list to the AT list.
    QVERIFY(index.rows(EventKind::Note, 7).isEmpty());
    QCOMPARE(index.rows(EventKind::AT, 7), QList<int>{1});
    rules.model.item(0, RuleTable::Fixed)->setText("80");
    // An edit to the fixed cell leaves matching unchanged.
    QCOMPARE(index.rows(EventKind::CC, 7), (QList<int>{0, 2}));
    // A controller that is not a number takes row 0 out of the list; setting it back to 7 restores
    // it.
    rules.model.item(0, RuleTable::Controller)->setText("x");
    QCOMPARE(index.rows(EventKind::CC, 7), QList<int>{2});
    rules.model.item(0, RuleTable::Controller)->setText("7");
    QCOMPARE(index.rows(EventKind::CC, 7), (QList<int>{0, 2}));
    rules.model.removeRow(0);
    // Removing row 0 renumbers the rows below it, so old row 2 is now row 1.
    QCOMPARE(index.rows(EventKind::CC, 7), QList<int>{1});
    rules.model.insertRow(0, {new QStandardItem("1"), new QStandardItem("9"), new QStandardItem("CC"), new QStandardItem("7")});
    // Inserting at 0 shifts old row 1 to 2, and the new row, whose status is CC and controller 7,
    // is indexed at 0.
    QCOMPARE(index.rows(EventKind::CC, 7), (QList<int>{0, 2}));
    // Clearing the model empties every list in the index.
    rules.model.clear();
    QVERIFY(index.rows(EventKind::CC, 7).isEmpty());
}

// Only a QStandardItemModel is used, so no QApplication is created.
QTEST_APPLESS_MAIN(TestConversion)
#include "tst_conversion.moc"
