// MIDI learn decided without a window: which messages teach, what a learned row holds, learn
// in a row, and the conflict with a rule that already answers the message.
#include "midilearn.h"
#include "notenames.h"
#include "ruletable.h"

#include <QtTest>

namespace {

QStringList rule(int sn, const QString &dmx, const QString &status, const QString &controller,
                 const QString &channel, const QString &enable = QStringLiteral("ON"))
{
    return {QString::number(sn), dmx, status, controller, channel, "OFF", "OFF", "OFF", "OFF", enable};
}

QStringList emptyRow(int sn)
{
    QStringList row(RuleTable::ColumnCount);
    row[0] = QString::number(sn);
    return row;
}

// A table of `count` empty rows the test writes rules into.
struct Sheet
{
    explicit Sheet(int count)
    {
        for (int r = 0; r < count; ++r)
            rows << emptyRow(r + 1);
    }
    MidiLearn::Table table() const
    {
        return {int(rows.size()), [this](int r) { return rows.value(r); }};
    }
    void apply(const MidiLearn::Learned &learned)
    {
        for (auto it = learned.cells.cbegin(); it != learned.cells.cend(); ++it)
            rows[learned.row][it.key()] = it.value();
    }
    QList<QStringList> rows;
};

MidiMessage message(const QByteArray &hex)
{
    const std::optional<MidiMessage> m = MidiMessage::decode(QByteArray::fromHex(hex));
    return m.value();
}

} // namespace

class TestMidiLearn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void learnsIntoARule_data();
    void learnsIntoARule();
    void emptyRowGetsTheRowFill();
    void ignoredMessagesNeitherFillNorDisarm_data();
    void ignoredMessagesNeitherFillNorDisarm();
    void notArmedLearnsNothing();
    void learnInARowOverThreeRows();
    void lastRowEndsLearnInARow();
    void conflictNamesTheRule_data();
    void conflictNamesTheRule();
    void promptNamesTheArmedSn();
};

void TestMidiLearn::learnsIntoARule_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("controller");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("described");

    QTest::newRow("note on, channel 1") << QByteArray("903C64") << "Note" << "60 / C4" << "1" << "Note 60, channel 1";
    QTest::newRow("note on, channel 3") << QByteArray("92157F") << "Note" << "21 / A0" << "3" << "Note 21, channel 3";
    QTest::newRow("note on, channel 16") << QByteArray("9F7F01") << "Note" << "127 / G9" << "16" << "Note 127, channel 16";
    QTest::newRow("poly aftertouch, channel 1") << QByteArray("A03C40") << "AT" << "60 / C4" << "1" << "AT 60, channel 1";
    QTest::newRow("poly aftertouch, channel 3") << QByteArray("A20000") << "AT" << "0 / C-1" << "3" << "AT 0, channel 3";
    QTest::newRow("poly aftertouch, channel 16") << QByteArray("AF4001") << "AT" << "64 / E4" << "16" << "AT 64, channel 16";
    QTest::newRow("control change, channel 1") << QByteArray("B00000") << "CC" << "0" << "1" << "CC 0, channel 1";
    QTest::newRow("control change, channel 3") << QByteArray("B2077F") << "CC" << "7" << "3" << "CC 7, channel 3";
    QTest::newRow("control change value 0, channel 16") << QByteArray("BF7F00") << "CC" << "127" << "16" << "CC 127, channel 16";
}

// DMX channel, values, fades, toggle and enable stay as they were.
void TestMidiLearn::learnsIntoARule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, status);
    QFETCH(QString, controller);
    QFETCH(QString, channel);
    QFETCH(QString, described);

    Sheet sheet(20);
    sheet.rows[11] = {"12", "101-Front", "CC", "5", "ALL", "200", "3", "4", "ON", "OFF"};
    MidiLearn learn;
    learn.arm(11, false);
    const std::optional<MidiLearn::Learned> learned = learn.take(message(bytes), sheet.table(), NoteNames::C4);
    QVERIFY(learned);
    QCOMPARE(learned->row, 11);
    QCOMPARE(learned->stepName, QStringLiteral("Learn SN 12"));
    QCOMPARE(learned->message, described);
    QCOMPARE(learned->cells.keys(), (QList<int>{RuleTable::Status, RuleTable::Controller, RuleTable::Channel}));
    sheet.apply(*learned);
    QCOMPARE(sheet.rows[11], (QStringList{"12", "101-Front", status, controller, channel, "200", "3", "4", "ON", "OFF"}));
    QVERIFY(learned->conflict.isEmpty());
    QVERIFY(!learn.isArmed());
}

// As picking a Status in an empty row: the row above lends its cells, defaults fill the rest.
void TestMidiLearn::emptyRowGetsTheRowFill()
{
    Sheet sheet(5);
    sheet.rows[1] = rule(2, "7", "Note", "1 / C#-1", "ALL");
    sheet.rows[1][RuleTable::Fixed] = "99";
    MidiLearn learn;
    learn.arm(2, false);
    std::optional<MidiLearn::Learned> learned = learn.take(message("B30A40"), sheet.table(), NoteNames::C4);
    QVERIFY(learned);
    sheet.apply(*learned);
    QCOMPARE(sheet.rows[2], (QStringList{"3", "7", "CC", "10", "4", "99", "OFF", "OFF", "OFF", "ON"}));

    learn.arm(0, false);
    learned = learn.take(message("90407F"), sheet.table(), NoteNames::C3);
    QVERIFY(learned);
    sheet.apply(*learned);
    QCOMPARE(sheet.rows[0], (QStringList{"1", "1", "Note", "64 / E3", "1", "OFF", "OFF", "OFF", "OFF", "ON"}));
}

void TestMidiLearn::ignoredMessagesNeitherFillNorDisarm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("note on velocity 0") << QByteArray("903C00");
    QTest::newRow("note off") << QByteArray("803C40");
    QTest::newRow("program change") << QByteArray("C205");
    QTest::newRow("channel pressure") << QByteArray("D240");
    QTest::newRow("pitch bend") << QByteArray("E20040");
}

void TestMidiLearn::ignoredMessagesNeitherFillNorDisarm()
{
    QFETCH(QByteArray, bytes);
    Sheet sheet(3);
    MidiLearn learn;
    learn.arm(1, true);
    QVERIFY(!learn.take(message(bytes), sheet.table(), NoteNames::C4));
    QCOMPARE(learn.armedRow(), 1);
    QVERIFY(learn.inARow());
    // Clock, active sensing and SysEx never become messages at all.
    for (const char *raw : {"F8", "FE", "F07E7F0901F7"})
        QVERIFY(!MidiMessage::decode(QByteArray::fromHex(raw)) || !MidiLearn::teaches(*MidiMessage::decode(QByteArray::fromHex(raw))));
}

void TestMidiLearn::notArmedLearnsNothing()
{
    Sheet sheet(3);
    MidiLearn learn;
    QVERIFY(!learn.take(message("B0077F"), sheet.table(), NoteNames::C4));
    learn.arm(1, false);
    learn.disarm();
    QVERIFY(!learn.take(message("B0077F"), sheet.table(), NoteNames::C4));
    QVERIFY(learn.prompt().isEmpty());
}

void TestMidiLearn::learnInARowOverThreeRows()
{
    Sheet sheet(10);
    sheet.rows[4] = rule(5, "20", "Note", "1 / C#-1", "ALL");
    MidiLearn learn;
    learn.arm(5, true);
    const QByteArray played[] = {"B00101", "B00201", "B00301"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(learn.armedRow(), 5 + i);
        const std::optional<MidiLearn::Learned> learned = learn.take(message(played[i]), sheet.table(), NoteNames::C4);
        QVERIFY(learned);
        QCOMPARE(learned->row, 5 + i);
        sheet.apply(*learned);
    }
    QCOMPARE(learn.armedRow(), 8);
    learn.disarm();
    // Each empty row took the row above it as a start: the DMX channel repeats.
    QCOMPARE(sheet.rows[5], (QStringList{"6", "20", "CC", "1", "1", "OFF", "OFF", "OFF", "OFF", "ON"}));
    QCOMPARE(sheet.rows[6], (QStringList{"7", "20", "CC", "2", "1", "OFF", "OFF", "OFF", "OFF", "ON"}));
    QCOMPARE(sheet.rows[7], (QStringList{"8", "20", "CC", "3", "1", "OFF", "OFF", "OFF", "OFF", "ON"}));
    QCOMPARE(sheet.rows[8], emptyRow(9));
}

void TestMidiLearn::lastRowEndsLearnInARow()
{
    Sheet sheet(3);
    MidiLearn learn;
    learn.arm(2, true);
    QVERIFY(learn.take(message("B00101"), sheet.table(), NoteNames::C4));
    QVERIFY(!learn.isArmed());
}

void TestMidiLearn::conflictNamesTheRule_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("conflict");

    // Row 411 is SN 412; the learned row (SN 12) drives DMX 101.
    QTest::newRow("same channel") << rule(412, "101", "CC", "7", "3") << "CC 7, channel 3 already drives DMX 101 in SN 412";
    QTest::newRow("ALL answers channel 3") << rule(412, "101-Front", "CC", "7", "ALL") << "CC 7, channel 3 already drives DMX 101 in SN 412";
    QTest::newRow("other MIDI channel") << rule(412, "101", "CC", "7", "4") << QString();
    QTest::newRow("other DMX channel") << rule(412, "102", "CC", "7", "3") << QString();
    QTest::newRow("other controller") << rule(412, "101", "CC", "8", "3") << QString();
    QTest::newRow("note of the same number") << rule(412, "101", "Note", "7 / G-1", "3") << QString();
    QTest::newRow("disabled rule") << rule(412, "101", "CC", "7", "3", "OFF") << QString();
}

void TestMidiLearn::conflictNamesTheRule()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, conflict);

    Sheet sheet(500);
    sheet.rows[11] = rule(12, "101", "Note", "1 / C#-1", "1");
    sheet.rows[411] = existing;
    MidiLearn learn;
    learn.arm(11, false);
    const std::optional<MidiLearn::Learned> learned = learn.take(message("B2077F"), sheet.table(), NoteNames::C4);
    QVERIFY(learned);
    QCOMPARE(learned->conflict, conflict);
    QCOMPARE(learned->conflictRows, conflict.isEmpty() ? QList<int>() : QList<int>{411});
}

void TestMidiLearn::promptNamesTheArmedSn()
{
    MidiLearn learn;
    learn.arm(11, false);
    QCOMPARE(learn.prompt(), QStringLiteral("Learning SN 12: play a note or move a control (Esc to stop)"));
}

QTEST_APPLESS_MAIN(TestMidiLearn)
#include "tst_midilearn.moc"
