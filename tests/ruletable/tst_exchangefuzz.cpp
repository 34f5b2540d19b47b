/*
 * Fuzzes the rule table's text readers with seeded random input and checks only invariants, never
 * exact output. RuleCsv::exportTable produces a 40-row CSV, random inserts, cuts and truncations
 * mutate it, and RuleCsv::importTable reads it back. Random bytes go through RuleTsv::paste at
 * random anchors. Random Latin-1 text goes through DelimitedText::parse under record and field
 * limits. The seeds are fixed, so a failing round repeats on every run.
 */
#include "delimitedtext.h"
#include "rulecsv.h"
#include "ruletsv.h"
#include "sheetrows.h"

#include <QRandomGenerator>
#include <QTest>

// Seeded random and mutated input for the CSV and clipboard readers: they must never crash,
// never hand back more than their bounds, and account for every line they do not take.
class TestExchangeFuzz : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mutatedCsvImports();
    void randomClipboardText();
    void limitsBoundTheRecords();
};

namespace {

// Bytes that matter to the readers, mixed with arbitrary ones.
QByteArray randomBytes(QRandomGenerator &random, int length)
{
    // Two bytes in three come from this set and the third is arbitrary. The set holds the quote,
    // comma, tab, CR, LF, the three bytes the CSV export starts with, two non-ASCII bytes, a space
    // and the letters of ON, so mutations often hit quoting, line ends, encoding and the ON/OFF
    // cells.
    static const QByteArray special("\",\t\r\n\xEF\xBB\xBF\xC3\xBC ON");
    QByteArray bytes;
    bytes.reserve(length);
    for (int i = 0; i < length; ++i)
        bytes += random.bounded(3) ? special.at(random.bounded(int(special.size()))) : char(random.bounded(256));
    return bytes;
}

// DMX is r + 1. Odd rows are CC 7 and even rows are Note 60 / C4. Every remark holds a comma,
// quotes and a line break, so the export has quoted multi-line fields for the mutations to break.
QByteArray sampleCsv()
{
    QList<TableEdits::TableRow> rows;
    for (int r = 0; r < 40; ++r)
        rows << TableEdits::TableRow{SheetRows::rule(r, QString::number(r + 1), r % 2 ? "CC" : "Note",
                                                     r % 2 ? "7" : "60 / C4"),
                                     QStringLiteral("remark, \"%1\"\nline").arg(r), false};
    return RuleCsv::exportTable(rows);
}

} // namespace

void TestExchangeFuzz::mutatedCsvImports()
{
    QRandomGenerator random(20261212);
    const QByteArray base = sampleCsv();
    for (int round = 0; round < 400; ++round) {
        QByteArray data = base;
        // bounded(1, 12) excludes 12, so each round makes 1 to 11 edits.
        const int edits = random.bounded(1, 12);
        for (int e = 0; e < edits; ++e) {
            // The position may equal data.size(). There an insert appends, a cut removes nothing
            // and the truncation keeps everything.
            const int at = random.bounded(int(data.size()) + 1);
            switch (random.bounded(3)) {
            case 0: data.insert(at, randomBytes(random, random.bounded(1, 20))); break;
            case 1: data.remove(at, random.bounded(1, 30)); break;
            // Truncating at 0 leaves an empty array, which the import must turn into a file-level
            // error.
            default: data = data.left(at); break;
            }
        }
        const RuleCsv::Import result = RuleCsv::importTable(data, 2, 3072);
        // A file-level error must come with no rows at all, never with part of a table.
        if (!result.error.isEmpty()) {
            QVERIFY(result.rows.isEmpty());
            continue;
        }
        // Without an error the result is always the whole 3072-row table, and every row has 10
        // cells.
        QCOMPARE(result.rows.size(), 3072);
        // Every imported or refused record starts on a line, and a text with n CR and LF bytes has
        // at most n + 1 lines. CRLF counts twice here, which only loosens the bound.
        QVERIFY(result.imported + result.refused.size() <= data.count('\n') + data.count('\r') + 1);
        for (const TableEdits::TableRow &row : result.rows)
            QCOMPARE(row.cells.size(), 10);
        for (const RuleCsv::Refusal &refusal : result.refused) {
            QVERIFY(refusal.line >= 1);
            QVERIFY(!refusal.reason.isEmpty());
        }
    }
}

void TestExchangeFuzz::randomClipboardText()
{
    QRandomGenerator random(14);
    for (int round = 0; round < 400; ++round) {
        // fromUtf8 replaces invalid sequences, so any byte mix becomes a usable QString.
        const QString text = QString::fromUtf8(randomBytes(random, random.bounded(400)));
        const int row = random.bounded(20);
        const int column = random.bounded(10);
        // The table is 20 rows by 10 columns, and the anchor includes column 0, which holds the
        // SN.
        const RuleTsv::Paste paste = RuleTsv::paste(text, row, column, 20, 10, 2);
        QVERIFY(paste.error.isEmpty());
        // Written and refused cells together stay within the cells from the anchor to the table's
        // corner, plus one per remaining row.
        QVERIFY(paste.cells.size() + paste.refused.size() <= (20 - row) * (10 - column) + (20 - row));
        for (const TableEdits::CellText &cell : paste.cells) {
            QVERIFY(cell.row >= row && cell.row < 20);
            // Column 0 holds the SN, so an anchor in column 0 still writes from column 1 on.
            QVERIFY(cell.column >= qMax(1, column) && cell.column < 10);
        }
    }
}

void TestExchangeFuzz::limitsBoundTheRecords()
{
    QRandomGenerator random(3);
    for (int round = 0; round < 200; ++round) {
        const QString text = QString::fromLatin1(randomBytes(random, random.bounded(2000)));
        // The limits {5, 3} allow at most 5 records of 3 fields each.
        const DelimitedText::Result result = DelimitedText::parse(text, QLatin1Char(','), {5, 3});
        QVERIFY(result.records.size() <= 5);
        for (const DelimitedText::Record &record : result.records)
            QVERIFY(record.fields.size() <= 3);
        // Nothing is invented: the fields hold no more characters than the text.
        qsizetype characters = 0;
        for (const DelimitedText::Record &record : result.records) {
            for (const QString &field : record.fields)
                characters += field.size();
        }
        // Parsing drops quotes and separators and never adds text, so the total field length
        // cannot pass the text length.
        QVERIFY(characters <= text.size());
    }
}

QTEST_APPLESS_MAIN(TestExchangeFuzz)
#include "tst_exchangefuzz.moc"
