/*
 * Tests how rule rows enter and leave the table as text. It covers per-cell validation in
 * CellRules::check, the DelimitedText parser and its quoting, CSV export and import through
 * RuleCsv, and tab-separated copy and paste through RuleTsv. A CSV file is a header line and then
 * one line per rule, with SN first and Remark last. Import places each line at the row its SN
 * names and returns the whole table plus line-numbered refusals, or a file-level error with no
 * rows. Paste writes from an anchor, skips the SN column and anything past the table, and refuses
 * cells that fail the cell check.
 */
#include "cellrules.h"
#include "delimitedtext.h"
#include "rulecsv.h"
#include "ruletexts.h"
#include "ruletable.h"
#include "ruletsv.h"
#include "sheetrows.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using SheetRows::rule;

class TestRuleExchange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cellCheck_data();
    void cellCheck();
    void parseDelimited_data();
    void parseDelimited();
    void fieldQuoting_data();
    void fieldQuoting();
    void csvRoundTripKeepsEveryCell();
    void csvExportForm();
    void csvRoundTripKeepsRowsReadFromTheBox_data();
    void csvRoundTripKeepsRowsReadFromTheBox();
    void csvExportOfModelsBeforeARead();
    void csvImportRefusesLines_data();
    void csvImportRefusesLines();
    void csvImportRefusesFiles_data();
    void csvImportRefusesFiles();
    void csvImportPlacesBySn();
    void csvImportFileStopsAtTheCap();
    void tsvEncode();
    void tsvPaste_data();
    void tsvPaste();
    void tsvRefusesHugeText();
};

void TestRuleExchange::cellCheck_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("written");

    // An empty text is accepted in a value column and clears the cell.
    QTest::newRow("empty clears") << 5 << "" << true << "";
    QTest::newRow("DMX number") << 1 << "1024" << true << "1024";
    QTest::newRow("DMX alias form") << 1 << "12-Front 2" << true << "12-Front 2";
    // DMX must be 1..1024, written without a leading zero. The alias form needs its number first.
    QTest::newRow("DMX 0") << 1 << "0" << false << "";
    QTest::newRow("DMX 1025") << 1 << "1025" << false << "";
    QTest::newRow("DMX leading zero") << 1 << "012" << false << "";
    QTest::newRow("DMX alias without number") << 1 << "-Front" << false << "";
    QTest::newRow("Status") << 2 << "AT" << true << "AT";
    QTest::newRow("Status case matters") << 2 << "note" << false << "";
    // A single space is the blank Status a read can produce. Two spaces are refused.
    QTest::newRow("read's blank Status") << 2 << " " << true << " ";
    QTest::newRow("Status of two blanks") << 2 << "  " << false << "";
    QTest::newRow("Controller number") << 3 << "127" << true << "127";
    // Controllers 128..255 are accepted in the plain number form, as a read may show them.
    QTest::newRow("read's Controller 128") << 3 << "128" << true << "128";
    QTest::newRow("read's Controller 255") << 3 << "255" << true << "255";
    QTest::newRow("Controller 256") << 3 << "256" << false << "";
    // A read's note number past 127 shows with an empty name, but typing a name with such a number
    // is refused.
    QTest::newRow("read's nameless note") << 3 << "200 / " << true << "200 / ";
    QTest::newRow("a name past 127") << 3 << "200 / C4" << false << "";
    QTest::newRow("Controller note form") << 3 << "60 / C4" << true << "60 / C4";
    // Under the naming used with 2, note 60 is C4, so the name after the slash is rewritten to
    // match the number.
    QTest::newRow("note form renamed to the convention") << 3 << "60 / C3" << true << "60 / C4";
    // A bare note name gets its number added: C#4 is one above C4, so it becomes 61.
    QTest::newRow("bare note name") << 3 << "C#4" << true << "61 / C#4";
    QTest::newRow("unknown name") << 3 << "60 / Xy" << false << "";
    QTest::newRow("Channel ALL") << 4 << "ALL" << true << "ALL";
    QTest::newRow("Channel 17") << 4 << "17" << false << "";
    // Fixed Value takes OFF or 1..255, and 0 is refused.
    QTest::newRow("Fixed OFF") << 5 << "OFF" << true << "OFF";
    QTest::newRow("Fixed 255") << 5 << "255" << true << "255";
    QTest::newRow("Fixed 0") << 5 << "0" << false << "";
    // Fade In and Fade Out accept 50, 51 and 255, and refuse 0 and 256.
    QTest::newRow("read's Fade In 51") << 6 << "51" << true << "51";
    QTest::newRow("read's Fade Out 255") << 7 << "255" << true << "255";
    QTest::newRow("Fade In 256") << 6 << "256" << false << "";
    QTest::newRow("Fade In 0") << 6 << "0" << false << "";
    QTest::newRow("Fade Out 50") << 7 << "50" << true << "50";
    // ON and OFF are matched case-sensitively.
    QTest::newRow("Toggle on lower case") << 8 << "on" << false << "";
    QTest::newRow("Enable") << 9 << "OFF" << true << "OFF";
    // Cells are not trimmed, so a leading space makes the number invalid.
    QTest::newRow("number with spaces") << 5 << " 12" << false << "";
    // The SN column refuses any text, since the SN is never written from outside.
    QTest::newRow("SN is no rule value") << 0 << "1" << false << "";
}

void TestRuleExchange::cellCheck()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, written);
    const CellRules::Verdict verdict = CellRules::check(column, text, 2);
    QCOMPARE(verdict.accepted, accepted);
    // An accepted verdict carries the text to write, which may be normalised. A refused one must
    // explain itself.
    if (accepted)
        QCOMPARE(verdict.text, written);
    else
        QVERIFY(!verdict.reason.isEmpty());
}

void TestRuleExchange::parseDelimited_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QStringList>("errors");

    // An empty text yields no records at all, not one empty record.
    QTest::newRow("empty text") << "" << QList<QStringList>{} << QList<int>{} << QStringList{};
    QTest::newRow("plain") << "a,b\nc,d\n" << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2}
                           << QStringList{"", ""};
    QTest::newRow("no final line end") << "a,b" << QList<QStringList>{{"a", "b"}} << QList<int>{1} << QStringList{""};
    // CRLF and a lone CR both end a line, and CRLF counts as one line.
    QTest::newRow("CRLF and CR") << "a\r\nb\rc" << QList<QStringList>{{"a"}, {"b"}, {"c"}} << QList<int>{1, 2, 3}
                                 << QStringList{"", "", ""};
    QTest::newRow("empty fields") << ",,\n" << QList<QStringList>{{"", "", ""}} << QList<int>{1} << QStringList{""};
    // A blank line in the middle is a record with one empty field, not a skipped line.
    QTest::newRow("blank line") << "a\n\nb\n" << QList<QStringList>{{"a"}, {""}, {"b"}} << QList<int>{1, 2, 3}
                                << QStringList{"", "", ""};
    QTest::newRow("quoted comma") << "\"a,b\",c" << QList<QStringList>{{"a,b", "c"}} << QList<int>{1} << QStringList{""};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QList<QStringList>{{"say \"hi\""}} << QList<int>{1}
                                   << QStringList{""};
    QTest::newRow("line breaks inside quotes")
        << "\"a\r\nb\nc\",x\ny" << QList<QStringList>{{"a\r\nb\nc", "x"}, {"y"}} << QList<int>{1, 4}
        << QStringList{"", ""};
    QTest::newRow("empty quoted field") << "\"\",a" << QList<QStringList>{{"", "a"}} << QList<int>{1} << QStringList{""};
    // A quote inside an unquoted field is kept as a plain character.
    QTest::newRow("quote inside an unquoted field") << "5\"x,b" << QList<QStringList>{{"5\"x", "b"}} << QList<int>{1}
                                                    << QStringList{""};
    // Text after a closing quote is dropped and the record gets an error, while the next field and
    // the next record are still read.
    QTest::newRow("text after a closing quote")
        << "\"a\"b,c\nd" << QList<QStringList>{{"a", "c"}, {"d"}} << QList<int>{1, 2}
        << QStringList{"text follows a closing quote", ""};
    // An unclosed quote runs to the end of the text, and the error names the line where the quote
    // opened.
    QTest::newRow("quote never closed")
        << "a\n\"b,c\nd" << QList<QStringList>{{"a"}, {"b,c\nd"}} << QList<int>{1, 2}
        << QStringList{"", "the quoted field opened on line 2 is not closed"};
    // A separator at the end of a line adds an empty last field.
    QTest::newRow("separator at the end") << "a,\n" << QList<QStringList>{{"a", ""}} << QList<int>{1} << QStringList{""};
}

void TestRuleExchange::parseDelimited()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, errors);
    const DelimitedText::Result result = DelimitedText::parse(text, QLatin1Char(','));
    QList<QStringList> fields;
    QList<int> starts;
    QStringList reasons;
    for (const DelimitedText::Record &record : result.records) {
        fields << record.fields;
        starts << record.line;
        reasons << record.error;
    }
    QCOMPARE(fields, records);
    QCOMPARE(starts, lines);
    QCOMPARE(reasons, errors);
    // Without limits given, nothing is cut short.
    QVERIFY(!result.truncated);
}

void TestRuleExchange::fieldQuoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("tab");
    // A field is quoted only when it holds the separator, a quote, CR or LF, and quotes inside it
    // are doubled. So a tab needs quotes only in tab-separated text, and a comma only in CSV.
    QTest::newRow("plain") << "12-Front" << "12-Front" << "12-Front";
    QTest::newRow("comma") << "a,b" << "\"a,b\"" << "a,b";
    QTest::newRow("tab") << "a\tb" << "a\tb" << "\"a\tb\"";
    QTest::newRow("quote") << "5\" spot" << "\"5\"\" spot\"" << "\"5\"\" spot\"";
    QTest::newRow("line break") << "a\nb" << "\"a\nb\"" << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"" << "\"a\rb\"";
    QTest::newRow("empty") << "" << "" << "";
}

void TestRuleExchange::fieldQuoting()
{
    QFETCH(QString, text);
    QFETCH(QString, comma);
    QFETCH(QString, tab);
    QCOMPARE(DelimitedText::field(text, QLatin1Char(',')), comma);
    QCOMPARE(DelimitedText::field(text, QLatin1Char('\t')), tab);
}

namespace {

// Pairs each rule with its remark. value() yields an empty remark where the list is shorter, so an
// empty remark list is allowed.
QList<TableEdits::TableRow> tableRows(const QList<QStringList> &rules, const QStringList &remarks)
{
    QList<TableEdits::TableRow> rows;
    for (qsizetype r = 0; r < rules.size(); ++r)
        rows << TableEdits::TableRow{rules.at(r), remarks.value(r), false};
    return rows;
}

QList<QStringList> rulesOf(const QList<TableEdits::TableRow> &rows)
{
    QList<QStringList> rules;
    for (const TableEdits::TableRow &row : rows)
        rules << row.cells;
    return rules;
}

QStringList remarksOf(const QList<TableEdits::TableRow> &rows)
{
    QStringList remarks;
    for (const TableEdits::TableRow &row : rows)
        remarks << row.remark;
    return remarks;
}

// The exact header line with CRLF, without the byte order mark the export writes, for tests that
// build their own lines.
QByteArray csv(const QByteArray &lines)
{
    return "SN,DMX Channels,Status,Controller,Channel,Fixed Value,Fade In,Fade Out,Toggle,Enable,Remark\r\n" + lines;
}

} // namespace

void TestRuleExchange::csvRoundTripKeepsEveryCell()
{
    // A row with only DMX set must survive the round trip as well.
    QStringList partial = SheetRows::empty(6);
    partial[1] = "7";
    // The DMX aliases hold a comma and quotes, one rule sits at the last row (SN 3072), and the
    // other rows stay empty.
    QList<QStringList> rules = SheetRows::table(3072, {rule(0, "12-Front, left", "Note", "60 / C4"),
                                                       rule(1, "1024-\"Big\" wash", "CC", "127", "16", "OFF"),
                                                       rule(3071, "513", "AT", "0 / C-1"), partial});
    rules[1][5] = "255";
    rules[1][6] = "50";
    rules[1][8] = "ON";
    // The remarks cover quotes, CRLF and LF inside one field, non-ASCII text including a character
    // outside the Basic Multilingual Plane, and a lone comma.
    QStringList remarks(3072);
    remarks[0] = "Stage left, \"warm\"";
    remarks[2] = "two\r\nlines\nand more";
    remarks[5] = QStringLiteral("B\u00FChne \U0001F3B5");
    remarks[3071] = ",";

    const QByteArray file = RuleCsv::exportTable(tableRows(rules, remarks));
    // The export starts with the three byte order bytes, then the header.
    QVERIFY(file.startsWith("\xEF\xBB\xBFSN,DMX Channels,Status,"));
    // Every one of the 3072 rows must come back unchanged, cells and remarks alike.
    const RuleCsv::Import back = RuleCsv::importTable(file, 2, 3072);
    QCOMPARE(back.error, QString());
    QCOMPARE(back.refused.size(), 0);
    QCOMPARE(back.imported, 3072);
    QCOMPARE(rulesOf(back.rows), rules);
    QCOMPARE(remarksOf(back.rows), remarks);
}

void TestRuleExchange::csvRoundTripKeepsRowsReadFromTheBox_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("shown");
    // Each record is raw bytes as a read returns them. shown is a fragment that its decoded cells
    // must contain.
    QTest::newRow("unknown Status code") << QByteArray::fromHex("FFFFFFFF7F000000") << "ALL,127,OFF,OFF,ON,ON";
    QTest::newRow("Controller 200 of CC") << QByteArray::fromHex("B0C8001000000000") << "CC,200";
    QTest::newRow("Note 200 has no name") << QByteArray::fromHex("90C8001000000000") << "Note,200 / ";
    QTest::newRow("fades 51 and 255") << QByteArray::fromHex("903C0014FF33FF00") << "OFF,ON";
}

// What a read puts in the table exports and imports back to the same cells.
void TestRuleExchange::csvRoundTripKeepsRowsReadFromTheBox()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, shown);
    const QStringList cells = RuleTexts::decode(record, 0, 2);
    // On failure, the decoded cells are printed to show what the read produced.
    QVERIFY2(cells.join(',').contains(shown), qPrintable(cells.join(',')));
    const RuleCsv::Import back = RuleCsv::importTable(RuleCsv::exportTable(tableRows({cells}, {})), 2, 1);
    QCOMPARE(back.refused.size(), 0);
    QCOMPARE(rulesOf(back.rows), QList<QStringList>{cells});
    // Encoding the original and the re-imported cells must give the same bytes, so a CSV round
    // trip changes nothing the box stores.
    QCOMPARE(RuleTexts::encode(cells), RuleTexts::encode(rulesOf(back.rows).first()));
}

void TestRuleExchange::csvExportForm()
{
    QStringList remarks{"a \"b\""};
    const QByteArray file = RuleCsv::exportTable(tableRows({rule(0, "12-Front", "Note", "60 / C4")}, remarks));
    // The default rule has channel ALL, OFF for the values and fades, and Enable ON. The remark is
    // quoted with doubled quotes, and every line ends in CRLF.
    QCOMPARE(file, "\xEF\xBB\xBF" + csv("1,12-Front,Note,60 / C4,ALL,OFF,OFF,OFF,OFF,ON,\"a \"\"b\"\"\"\r\n"));
}

void TestRuleExchange::csvExportOfModelsBeforeARead()
{
    // The rules model has 10 columns and no rows, as before any read. The remarks model is the one
    // RuleTable::resetRemarks prepares.
    QStandardItemModel rules(0, 10);
    QStandardItemModel remarks;
    RuleTable::resetRemarks(&remarks);
    remarks.item(2)->setText("kept");
    const RuleCsv::Import back = RuleCsv::importTable(RuleCsv::exportModels(&rules, &remarks), 2, 3072);
    // Even with no rule rows, the export yields all 3072 lines, each with its SN and remark and
    // otherwise empty cells.
    QCOMPARE(back.imported, 3072);
    QCOMPARE(back.rows.at(2).remark, QStringLiteral("kept"));
    QCOMPARE(back.rows.at(2).cells, SheetRows::empty(2));

    RuleTable::fillEmptyRules(&rules);
    rules.item(0, 2)->setText("CC");
    // After fillEmptyRules, setting only Status in row 0 exports the other cells of that row empty
    // rather than as defaults.
    QVERIFY(RuleCsv::exportModels(&rules, &remarks).contains("\r\n1,,CC,,,,,,,,\r\n2,"));
}

void TestRuleExchange::csvImportRefusesLines_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QList<int>>("refusedLines");
    QTest::addColumn<QString>("firstReason");
    QTest::addColumn<int>("imported");

    // The Remark field may be left off, so 10 fields are as good as 11.
    QTest::newRow("sound lines, one without remark")
        << QByteArray("1,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,x\r\n2,6,CC,7,ALL,OFF,OFF,OFF,OFF,ON\r\n")
        << QList<int>{} << QString() << 2;
    QTest::newRow("bad cell")
        << QByteArray("1,5,CC,7,ALL,300,OFF,OFF,OFF,ON,x\r\n")
        << QList<int>{2} << "Fixed Value cannot be \"300\" (OFF, 1 .. 255)" << 0;
    // Every bad cell of a line is named, in column order, joined by "; ".
    QTest::newRow("two bad cells in one line")
        << QByteArray("1,0,CC,7,ALL,OFF,OFF,OFF,OFF,yes,\r\n")
        << QList<int>{2}
        << "DMX Channels cannot be \"0\" (1 .. 1024); Enable cannot be \"yes\" (ON, OFF)" << 0;
    // The SN must be a number from 1 to 3072, the table size passed in.
    QTest::newRow("SN past the table") << QByteArray("3073,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,\r\n")
                                       << QList<int>{2} << "SN \"3073\" names no row 1 .. 3072" << 0;
    QTest::newRow("SN no number") << QByteArray("x,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,\r\n")
                                  << QList<int>{2} << "SN \"x\" names no row 1 .. 3072" << 0;
    // The second line with an SN is refused and names the line of the first, while the first line
    // is still imported.
    QTest::newRow("SN twice")
        << QByteArray("4,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,\r\n4,6,CC,7,ALL,OFF,OFF,OFF,OFF,ON,\r\n")
        << QList<int>{3} << "SN 4 was given before, on line 2" << 1;
    QTest::newRow("too few fields") << QByteArray("1,5,CC\r\n") << QList<int>{2} << "3 fields where 11 belong" << 0;
    QTest::newRow("too many fields") << QByteArray("1,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,x,y\r\n")
                                     << QList<int>{2} << "12 fields where 11 belong" << 0;
    // With 501 fields the count is not given, only that there are too many.
    QTest::newRow("hundreds of fields") << QByteArray(500, ',') + "\r\n" << QList<int>{2}
                                        << "too many fields where 11 belong" << 0;
    QTest::newRow("line numbers count quoted line breaks")
        << QByteArray("1,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,\"a\nb\"\r\n2,5,CC,7,ALL,OFF,OFF,OFF,OFF,maybe,\r\n")
        << QList<int>{4} << "Enable cannot be \"maybe\" (ON, OFF)" << 1;
    QTest::newRow("unclosed quote") << QByteArray("1,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,\"open\r\n2,5\r\n")
                                    << QList<int>{2} << "the quoted field opened on line 2 is not closed" << 0;
    // Blank lines are neither imported nor refused.
    QTest::newRow("blank lines are skipped") << QByteArray("\r\n\r\n1,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,\r\n\r\n")
                                             << QList<int>{} << QString() << 1;
}

void TestRuleExchange::csvImportRefusesLines()
{
    QFETCH(QByteArray, lines);
    QFETCH(QList<int>, refusedLines);
    QFETCH(QString, firstReason);
    QFETCH(int, imported);
    const RuleCsv::Import result = RuleCsv::importTable(csv(lines), 2, 3072);
    QCOMPARE(result.error, QString());
    QList<int> refused;
    for (const RuleCsv::Refusal &refusal : result.refused)
        refused << refusal.line;
    QCOMPARE(refused, refusedLines);
    if (!refusedLines.isEmpty())
        QCOMPARE(result.refused.first().reason, firstReason);
    QCOMPARE(result.imported, imported);
    // Whatever is refused, the result always holds the whole table.
    QCOMPARE(result.rows.size(), 3072);
}

void TestRuleExchange::csvImportRefusesFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << "The file holds no table.";
    QTest::newRow("only blank lines") << QByteArray("\r\n\n") << "The file holds no table.";
    // The header must be the first line, so a rule line there rejects the whole file.
    QTest::newRow("no header")
        << QByteArray("1,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,\r\n")
        << "Line 1 is not the header row \"SN,DMX Channels,Status,Controller,Channel,Fixed Value,Fade In,Fade Out,Toggle,Enable,Remark\".";
    // The columns must come in the fixed order. A reordered header is refused, not mapped.
    QTest::newRow("columns in another order")
        << QByteArray("DMX Channels,SN,Status,Controller,Channel,Fixed Value,Fade In,Fade Out,Toggle,Enable,Remark\r\n")
        << "Line 1 is not the header row \"SN,DMX Channels,Status,Controller,Channel,Fixed Value,Fade In,Fade Out,Toggle,Enable,Remark\".";
    // A single byte that is not valid UTF-8 rejects the whole file, not just its line.
    QTest::newRow("not UTF-8") << csv("1,5,CC,7,ALL,OFF,OFF,OFF,OFF,ON,B\xFChne\r\n") << "The file is not UTF-8 text.";
    // One byte past MaxFileSize is enough to refuse the file.
    QTest::newRow("too large") << QByteArray(RuleCsv::MaxFileSize + 1, 'x')
                               << "The file is larger than 16 MiB; a table file is far smaller.";
}

void TestRuleExchange::csvImportRefusesFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    const RuleCsv::Import result = RuleCsv::importTable(data, 2, 3072);
    QCOMPARE(result.error, error);
    // A file-level error always comes with no rows at all.
    QVERIFY(result.rows.isEmpty());
}

void TestRuleExchange::csvImportPlacesBySn()
{
    // A spreadsheet sorted by DMX channel, header in other case, without BOM or Remark column.
    const QByteArray data = "sn,dmx channels,status,controller,channel,fixed value,fade in,fade out,toggle,enable\n"
                            "9,1,Note,C5,3,OFF,OFF,OFF,OFF,ON\n"
                            "2,7,CC,7 / G-1,ALL,10,OFF,OFF,OFF,OFF\n"
                            "3,8,AT,61,ALL,10,OFF,OFF,OFF,OFF\n";
    // With 3 as the last argument, note 60 is named C5, where 2 names it C4. The table here has 12
    // rows.
    const RuleCsv::Import result = RuleCsv::importTable("\xEF\xBB\xBF" + data, 3, 12);
    QCOMPARE(result.error, QString());
    QCOMPARE(result.refused.size(), 0);
    QCOMPARE(result.rows.size(), 12);
    // The header matched in lower case and without the Remark column. The bare name C5 became the
    // note form 60 / C5.
    QCOMPARE(result.rows.at(8).cells, (QStringList{"9", "1", "Note", "60 / C5", "3", "OFF", "OFF", "OFF", "OFF", "ON"}));
    // For CC the Controller is a plain number, so "7 / G-1" becomes 7.
    QCOMPARE(result.rows.at(1).cells, (QStringList{"2", "7", "CC", "7", "ALL", "10", "OFF", "OFF", "OFF", "OFF"}));
    QCOMPARE(result.rows.at(2).cells, (QStringList{"3", "8", "AT", "61 / C#5", "ALL", "10", "OFF", "OFF", "OFF", "OFF"}));
    // Rows that no SN names stay empty.
    QCOMPARE(result.rows.at(0).cells, SheetRows::empty(0));
}

void TestRuleExchange::csvImportFileStopsAtTheCap()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is only resized, never written, so the size check alone must produce the error.
    QVERIFY(file.resize(RuleCsv::MaxFileSize + 100));
    file.close();
    QCOMPARE(RuleCsv::importFile(path, 2, 3072).error,
             QStringLiteral("The file is larger than 16 MiB; a table file is far smaller."));
    QVERIFY(RuleCsv::importFile(dir.filePath("missing.csv"), 2, 3072).error.startsWith("The file cannot be opened"));

    // More records than the cap: what follows is reported, not read.
    QByteArray lines;
    // Each record has one empty quoted field and one empty plain field, so every line is refused
    // for its field count until the cap.
    for (int i = 0; i < RuleCsv::MaxLines + 5; ++i)
        lines += "\"\",\n";
    const RuleCsv::Import many = RuleCsv::importTable(csv(lines), 2, 3072);
    // Past the cap, the rest is reported as a single refusal at line MaxLines + 1 rather than one
    // refusal per line.
    QCOMPARE(many.refused.last().line, RuleCsv::MaxLines + 1);
    QVERIFY(many.refused.last().reason.startsWith("the file holds more than 10000 lines"));
}

void TestRuleExchange::tsvEncode()
{
    // Fields are separated by tabs and each row ends with LF. Fields with a tab or a line break
    // are quoted, and an empty field stays empty.
    QCOMPARE(RuleTsv::encode({{"12-Front", "Note", "60 / C4"}, {"", "CC", "a\tb"}, {"x\ny"}}),
             QStringLiteral("12-Front\tNote\t60 / C4\n\tCC\t\"a\tb\"\n\"x\ny\"\n"));
}

void TestRuleExchange::tsvPaste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("written");   // "row,column=text"
    QTest::addColumn<QStringList>("refused");   // "row,column"

    QTest::newRow("one row from a spreadsheet")
        << "5\tCC\t7\n" << 0 << 1 << QStringList{"0,1=5", "0,2=CC", "0,3=7"} << QStringList{};
    // The anchor is row 2, column 5. 300 fails Fixed Value and 20 fits Fade In. On row 3, OFF fits
    // Fixed Value and maybe fails Fade In.
    QTest::newRow("refused cells by row and column")
        << "300\t20\nOFF\tmaybe\n" << 2 << 5 << QStringList{"2,6=20", "3,5=OFF"} << QStringList{"2,5", "3,6"};
    QTest::newRow("note name becomes the note form") << "D4" << 0 << 3 << QStringList{"0,3=62 / D4"} << QStringList{};
    // From column 8 of a 10-column table only two cells fit, and the third is dropped without a
    // refusal.
    QTest::newRow("past the last column is dropped")
        << "ON\tON\tON" << 0 << 8 << QStringList{"0,8=ON", "0,9=ON"} << QStringList{};
    // The table has 4 rows, so from row 3 only the first line fits.
    QTest::newRow("past the last row is dropped") << "1\n2\n3" << 3 << 1 << QStringList{"3,1=1"} << QStringList{};
    // With the anchor in the SN column, the 7 is skipped and 5 goes to column 1.
    QTest::newRow("SN cells are never written")
        << "7\t5" << 1 << 0 << QStringList{"1,1=5"} << QStringList{};
    QTest::newRow("an empty cell clears") << "\tAT" << 0 << 1 << QStringList{"0,1=", "0,2=AT"} << QStringList{};
    // The quoted a-line-break-b is one Toggle cell, which is refused, and ON lands in column 9.
    QTest::newRow("quoted line break is one cell")
        << "\"a\nb\"\tON" << 0 << 8 << QStringList{"0,9=ON"} << QStringList{"0,8"};
    // The unclosed quote makes row 1's cell unreadable, so it is refused while row 0 is still
    // written.
    QTest::newRow("unclosed quote refuses its row") << "ON\n\"OFF" << 0 << 9 << QStringList{"0,9=ON"}
                                                    << QStringList{"1,9"};
}

void TestRuleExchange::tsvPaste()
{
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QStringList, written);
    QFETCH(QStringList, refused);
    // Every paste case uses a table of 4 rows by 10 columns.
    const RuleTsv::Paste paste = RuleTsv::paste(text, row, column, 4, 10, 2);
    QCOMPARE(paste.error, QString());
    QStringList cells;
    for (const TableEdits::CellText &cell : paste.cells)
        cells << QStringLiteral("%1,%2=%3").arg(cell.row).arg(cell.column).arg(cell.text);
    QCOMPARE(cells, written);
    QStringList refusedAt;
    for (const RuleTsv::Refusal &refusal : paste.refused) {
        refusedAt << QStringLiteral("%1,%2").arg(refusal.row).arg(refusal.column);
        QVERIFY(!refusal.reason.isEmpty());
    }
    QCOMPARE(refusedAt, refused);
}

void TestRuleExchange::tsvRefusesHugeText()
{
    // One character past MaxTextLength rejects the whole paste, with no cells and no refusals.
    const RuleTsv::Paste paste = RuleTsv::paste(QString(RuleTsv::MaxTextLength + 1, QLatin1Char('\t')), 0, 1, 3072, 10, 2);
    QVERIFY(paste.error.startsWith("The clipboard text is too long to paste"));
    QVERIFY(paste.cells.isEmpty());
    QVERIFY(paste.refused.isEmpty());
}

QTEST_APPLESS_MAIN(TestRuleExchange)
#include "tst_ruleexchange.moc"
