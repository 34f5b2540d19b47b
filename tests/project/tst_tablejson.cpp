// The JSON table form and the conversions between the three file forms.
#include "projectfile.h"
#include "tablediff.h"
#include "tablefile.h"
#include "tablejson.h"
#include "tablestream.h"

#include <QTest>

namespace {

// Rules at the edges, one of each kind, a record only the hex keeps, remarks and aliases.
TableContents sample()
{
    // Slots 0, 1, 2 and 3071 are the first three and the last that the tests touch. SN is the slot
    // index plus one, so slot 3071 is the rule written as "sn": 3072 further down.
    TableContents table = TableContents::empty();
    table.records[0] = QByteArray::fromHex("903C001C00000000");   // Note 60, ALL, DMX 1
    table.records[1] = QByteArray::fromHex("B1070032FF140A00");   // CC 7, channel 2, DMX 513, toggle
    table.records[2] = QByteArray::fromHex("A57F1114010203" "00"); // AT 127, channel 6, DMX 18
    table.records[3071] = QByteArray::fromHex("5F7FFF3701323207"); // status 5 and a last byte: kept whole
    table.remarks[0] = QStringLiteral("first \"quoted\" remark");
    table.remarks[3071] = QStringLiteral("Ünïcode, commas, and = signs");
    // Aliases are switched on and the list sized to 1024 entries, so 0 and 1023 are its two ends.
    // Alias 0 is written as the alias of dmx 1 in the JSON line checked below.
    table.hasAliases = true;
    table.aliases = QStringList(1024);
    table.aliases[0] = QStringLiteral("Front wash");
    table.aliases[1023] = QStringLiteral("Last");
    return table;
}

// Gives a table's project-form bytes, the form the round trips compare byte for byte.
QByteArray projectOf(const TableContents &table)
{
    return TableFile::build(table, TableFile::Format::Project);
}

} // namespace

class TestTableJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void projectJsonProjectIsByteForByte();
    void ruleLinesAreNamedAndOnePerLine();
    void emptyTable();
    void handWrittenRuleTakesDefaultsAndNoteNames();
    void refusals_data();
    void refusals();
    void csvRoundTripKeepsRulesAndRemarks();
    void csvSaysWhatItLoses();
    void damagedProjectIsRefused();
    void diffSeesTheBoxsView();
};

void TestTableJson::projectJsonProjectIsByteForByte()
{
    // The chain is project, then table, then JSON, then table, then project again. The JSON is
    // read with C3 while the project was read with C4, yet the rebuilt project must still equal
    // the first one. So the naming passed to parse must not change the stored records.
    const QByteArray project = projectOf(sample());
    const TableFile::Loaded fromProject = TableFile::parse(project, TableFile::Format::Project, NoteNames::C4);
    QVERIFY2(fromProject.error.isEmpty(), qPrintable(fromProject.error));
    const QByteArray json = TableFile::build(fromProject.table, TableFile::Format::Json);
    const TableFile::Loaded fromJson = TableFile::parse(json, TableFile::Format::Json, NoteNames::C3);
    QVERIFY2(fromJson.error.isEmpty(), qPrintable(fromJson.error));
    QCOMPARE(TableFile::build(fromJson.table, TableFile::Format::Project), project);
    // And the JSON itself is stable: written again, it is the same text.
    QCOMPARE(TableFile::build(fromJson.table, TableFile::Format::Json), json);
}

void TestTableJson::ruleLinesAreNamedAndOnePerLine()
{
    TableContents table = sample();
    // With cnum C3, note 60 prints as "C3" in the rule's note field and in the "noteNaming"
    // header.
    table.cnum = NoteNames::C3;
    // Splitting on newlines works because each rule is written on a line of its own, with a
    // four-space indent and a trailing comma. Whole lines can therefore be matched as exact
    // strings, which pins the key order and spacing too.
    const QList<QByteArray> lines = TableJson::write(table).split('\n');
    QVERIFY(lines.contains("    {\"sn\": 1, \"dmx\": 1, \"status\": \"Note\", \"controller\": 60, \"note\": \"C3\", "
                           "\"channel\": \"ALL\", \"fixed\": 0, \"fadeIn\": 0, \"fadeOut\": 0, \"toggle\": false, "
                           "\"enable\": true},"));
    QVERIFY(lines.contains("    {\"sn\": 2, \"dmx\": 513, \"status\": \"CC\", \"controller\": 7, \"channel\": 2, "
                           "\"fixed\": 255, \"fadeIn\": 10, \"fadeOut\": 20, \"toggle\": true, \"enable\": false},"));
    QVERIFY(lines.contains("  \"noteNaming\": \"C3\","));
    QVERIFY(lines.contains("    {\"dmx\": 1, \"alias\": \"Front wash\"},"));
    // The odd record keeps its bytes.
    bool odd = false;
    // The odd record's line may hold keys besides these, so it is matched on its sn and its hex
    // record only.
    for (const QByteArray &line : lines)
        odd = odd || (line.contains("\"sn\": 3072") && line.contains("\"record\": \"5f7fff3701323207\""));
    QVERIFY(odd);
}

void TestTableJson::emptyTable()
{
    // An empty table writes an empty rules array and, with hasAliases false, no aliases key at
    // all. Reading it back must give the empty records and leave hasAliases false.
    const QByteArray json = TableJson::write(TableContents::empty());
    QVERIFY(json.contains("\"rules\": [],"));
    QVERIFY(!json.contains("aliases"));
    const TableJson::Read read = TableJson::read(json);
    QVERIFY(read.error.isEmpty());
    QCOMPARE(read.table.records, TableContents::empty().records);
    QVERIFY(!read.table.hasAliases);
}

void TestTableJson::handWrittenRuleTakesDefaultsAndNoteNames()
{
    // Only sn, dmx, status, note and channel are given. The controller must come from the note
    // name "C5" under the file's C5 naming, and every other field takes its default.
    const TableJson::Read read = TableJson::read(
        R"({"format": "lumetra-rule-table", "version": 1, "noteNaming": "C5",
            "rules": [{"sn": 5, "dmx": 12, "status": "Note", "note": "C5", "channel": 3}]})");
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    // shownRows gives the table as the sheet shows it, and row 4 is SN 5. Note 60 is shown as "60
    // / C5", the four cells after Channel as OFF and Enable as ON.
    const QStringList row = TableFile::shownRows(read.table).at(4);
    QCOMPARE(row, (QStringList{"5", "12", "Note", "60 / C5", "3", "OFF", "OFF", "OFF", "OFF", "ON"}));
}

void TestTableJson::refusals_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    // head is the start of a valid version-1 document. Each row appends its own rules or remarks
    // and the closing brace, so only that appended part is at fault.
    const QByteArray head = R"({"format": "lumetra-rule-table", "version": 1, )";
    // Each expected error is a fragment the message must contain, not the whole message. A rule's
    // fault is located as rules[i], with i its index in the array.
    QTest::newRow("not json") << QByteArray("{\"format\": ") << "not JSON";
    QTest::newRow("other format") << QByteArray(R"({"format": "x"})") << "not a rule table";
    QTest::newRow("newer version") << QByteArray(R"({"format": "lumetra-rule-table", "version": 2})")
                                   << "format version 2";
    QTest::newRow("sn out of range") << head + R"("rules": [{"sn": 3073, "dmx": 1, "status": "CC", "controller": 1, "channel": 1}]})"
                                     << "rules[0]: \"sn\"";
    // Two rules both claim sn 1, so the second one, at index 1, is refused with SN 1 named.
    QTest::newRow("sn twice") << head + R"("rules": [{"sn": 1, "dmx": 1, "status": "CC", "controller": 1, "channel": 1},
                                                     {"sn": 1, "dmx": 2, "status": "CC", "controller": 1, "channel": 1}]})"
                              << "rules[1]: SN 1";
    QTest::newRow("dmx 0") << head + R"("rules": [{"sn": 1, "dmx": 0, "status": "CC", "controller": 1, "channel": 1}]})"
                           << "\"dmx\" must be";
    // A fractional 1.5 fails the same "dmx" check as 0 does.
    QTest::newRow("fraction") << head + R"("rules": [{"sn": 1, "dmx": 1.5, "status": "CC", "controller": 1, "channel": 1}]})"
                              << "\"dmx\" must be";
    QTest::newRow("status") << head + R"("rules": [{"sn": 1, "dmx": 1, "status": "PB", "controller": 1, "channel": 1}]})"
                            << "\"status\"";
    QTest::newRow("channel 17") << head + R"("rules": [{"sn": 1, "dmx": 1, "status": "CC", "controller": 1, "channel": 17}]})"
                                << "\"channel\"";
    // Keys are matched exactly and unknown ones are refused, so a lowercase "fadein" is reported
    // rather than silently dropped.
    QTest::newRow("typo") << head + R"("rules": [{"sn": 1, "dmx": 1, "status": "CC", "controller": 1, "channel": 1, "fadein": 3}]})"
                          << "unknown field \"fadein\"";
    // A rule may give its whole record as hex in place of named fields; text that is not hex is
    // refused.
    QTest::newRow("bad hex") << head + R"("rules": [{"sn": 1, "record": "zz00000000000000"}]})" << "\"record\"";
    QTest::newRow("remark text") << head + R"("remarks": [{"sn": 1, "text": 5}]})" << "\"text\"";
}

void TestTableJson::refusals()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    const TableJson::Read read = TableJson::read(json);
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
    // A refused read must also return no records at all, not a partly filled table.
    QVERIFY(read.table.records.isEmpty());
}

void TestTableJson::csvRoundTripKeepsRulesAndRemarks()
{
    TableContents table = sample();
    table.records[3071] = QByteArray(8, '\0'); // a CSV holds cells, not odd bytes
    table.aliases[1023].clear();               // nor aliases of channels no rule uses
    // With those two things gone, everything left fits in CSV cells, so the CSV round trip can be
    // compared through project bytes.
    const QByteArray csv = TableFile::build(table, TableFile::Format::Csv);
    const TableFile::Loaded loaded = TableFile::parse(csv, TableFile::Format::Csv, NoteNames::C4);
    QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
    QCOMPARE(projectOf(loaded.table), projectOf(table));
    // Writing the loaded table as CSV again must give the same text, so the CSV form is stable.
    QCOMPARE(TableFile::build(loaded.table, TableFile::Format::Csv), csv);
}

void TestTableJson::csvSaysWhatItLoses()
{
    QStringList lost;
    // build reports in lost what the target form cannot hold. For the sample, CSV loses only the
    // aliases.
    TableFile::build(sample(), TableFile::Format::Csv, &lost);
    QCOMPARE(lost.size(), 1);
    QVERIFY(lost.first().contains("aliases"));
    TableContents read = sample();
    // With a settings report present, the project form loses that report only, and JSON loses
    // nothing. The sizes 1 then 0 show that lost is replaced on each call, not appended to.
    read.settings = SettingsRecord::Report{200, 50, 0};
    TableFile::build(read, TableFile::Format::Project, &lost);
    QCOMPARE(lost.size(), 1);
    QVERIFY(lost.first().contains("settings"));
    TableFile::build(read, TableFile::Format::Json, &lost);
    QVERIFY(lost.isEmpty());
}

void TestTableJson::damagedProjectIsRefused()
{
    QByteArray project = projectOf(sample());
    // The flipped byte lies one past the stream header that follows the start marker. A single bit
    // changed there must be caught by the checksum when the project is parsed.
    const qsizetype at = project.indexOf(TableStream::StartText) + TableStream::HeaderSize + 1;
    project[at] = char(project.at(at) ^ 0x01);
    const TableFile::Loaded loaded = TableFile::parse(project, TableFile::Format::Project, NoteNames::C4);
    QVERIFY(loaded.error.contains("checksum"));
}

void TestTableJson::diffSeesTheBoxsView()
{
    const TableContents a = sample();
    TableContents b = sample();
    // TableDiff compares only what the box stores. Remarks and aliases differ between a and b, yet
    // no change is reported.
    b.remarks[0] = QStringLiteral("remarks never count");
    b.aliases[0] = QStringLiteral("nor aliases");
    QVERIFY(TableDiff::changes(a, b).isEmpty());
    // Changing byte 1 of record 1 gives the single change at SN 2, column 3, from "7" to "8".
    b.records[1][1] = 8; // CC 7 -> 8
    b.records[5] = QByteArray::fromHex("9000001400000000");
    const QList<TableDiff::Change> changes = TableDiff::changes(a, b);
    // Ten changes in all: one for SN 2 and nine for the new rule at SN 6, whose cells each go from
    // empty to a value. The first two show the order, SN 2 before SN 6.
    QCOMPARE(changes.size(), 10);
    QCOMPARE(changes.first(), (TableDiff::Change{2, 3, "7", "8"}));
    QCOMPARE(changes.at(1), (TableDiff::Change{6, 1, "", "1"}));
}

QTEST_APPLESS_MAIN(TestTableJson)
#include "tst_tablejson.moc"
