/*
 * Turns the rule table and its remarks into CSV bytes and reads such bytes back into table rows.
 * Export writes the header labels, then each row's cells followed by its remark, joined with
 * commas and CRLF. Import first refuses a whole file for its size, its encoding, having no content
 * or having a wrong header. It then starts from rowCount empty rows, and each later line
 * overwrites the row its SN names once every cell passes CellRules::check. A failing line is
 * listed with its line and reason, and the lines after it are still read.
 */
#include "rulecsv.h"

#include "celleditors.h"
#include "cellrules.h"
#include "delimitedtext.h"
#include "ruletable.h"

#include <QFile>
#include <QStandardItemModel>
#include <QStringDecoder>

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

// A refusal of the whole file: only error is set, so rows stays empty and imported stays 0.
RuleCsv::Import refuseFile(const QString &reason)
{
    RuleCsv::Import result;
    result.error = reason;
    return result;
}

// A record of one empty field with no error counts as blank; such records are skipped before the
// header and between rows.
bool isBlank(const DelimitedText::Record &record)
{
    return record.error.isEmpty() && record.fields.size() == 1 && record.fields.first().isEmpty();
}

// Each field is trimmed and compared to its label ignoring case; when the Remark field is absent,
// only the labels before it are compared.
bool isHeader(const QStringList &fields)
{
    const QStringList labels = RuleCsv::headerLabels();
    // The Remark column may be missing: a table without remarks is still a table.
    if (fields.size() != labels.size() && fields.size() != labels.size() - 1)
        return false;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).trimmed().compare(labels.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// A row with no rule set: every cell is empty except the SN, which is row + 1, so row 0 gets SN
// "1".
TableEdits::TableRow emptyRow(int row)
{
    TableEdits::TableRow empty;
    empty.cells.fill(QString(), RuleTable::ColumnCount);
    empty.cells[RuleTable::SN] = QString::number(row + 1);
    return empty;
}

} // namespace

namespace RuleCsv {

// importTable takes the size of this list as the full field count of a line, and accepts one less
// when Remark is left out.
QStringList headerLabels()
{
    return CellRules::columnTitles() << QStringLiteral("Remark");
}

QByteArray exportTable(const QList<TableEdits::TableRow> &rows)
{
    QList<QStringList> records;
    records.reserve(rows.size() + 1);
    records << headerLabels();
    for (const TableEdits::TableRow &row : rows) {
        // Cut or padded to ColumnCount cells, so the remark always lands in the last field even
        // when a row's cell list is short.
        QStringList fields = row.cells;
        fields.resize(RuleTable::ColumnCount);
        records << (fields << row.remark);
    }
    return Bom + DelimitedText::join(records, QLatin1Char(','), QStringLiteral("\r\n")).toUtf8();
}

QByteArray exportModels(const QStandardItemModel *rules, const QStandardItemModel *remarks)
{
    QList<TableEdits::TableRow> rows = TableEdits::readRows(rules, remarks);
    // Remark rows beyond the rows read are added as empty rule rows carrying their SN and remark,
    // so no remark is lost; with remarks null the loop does not run.
    for (int r = int(rows.size()); remarks && r < remarks->rowCount(); ++r) {
        TableEdits::TableRow row = emptyRow(r);
        row.remark = RuleTable::cellText(remarks, r, 0);
        rows << row;
    }
    return exportTable(rows);
}

Import importTable(const QByteArray &data, int cnum, int rowCount)
{
    // importFile reads at most one byte past MaxFileSize, so an oversized file on disk is caught
    // here as well; the message shows the cap in MiB, for example 16.
    if (data.size() > MaxFileSize)
        return refuseFile(QStringLiteral("The file is larger than %1 MiB; a table file is far smaller.")
                              .arg(MaxFileSize / (1024 * 1024)));
    // The decoder drops a leading byte order mark by default.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    // Any byte sequence that is not valid UTF-8 refuses the whole file.
    if (decoder.hasError())
        return refuseFile(QStringLiteral("The file is not UTF-8 text."));

    // Parsing stops after MaxLines lines; that cut is reported at the end as a refusal of the line
    // where it stopped, not as an error for the whole file.
    const DelimitedText::Result parsed = DelimitedText::parse(text, QLatin1Char(','), {MaxLines, 64});
    qsizetype first = 0;
    while (first < parsed.records.size() && isBlank(parsed.records.at(first)))
        ++first;
    if (first == parsed.records.size())
        return refuseFile(QStringLiteral("The file holds no table."));
    if (!isHeader(parsed.records.at(first).fields))
        return refuseFile(QStringLiteral("Line %1 is not the header row \"%2\".")
                              .arg(parsed.records.at(first).line)
                              .arg(headerLabels().join(QStringLiteral(","))));

    Import result;
    result.rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r)
        result.rows << emptyRow(r);
    // lineOfRow[i] is the file line that filled row i. File lines count from 1, so 0 means the row
    // is still free.
    QList<int> lineOfRow(rowCount, 0);
    const qsizetype fieldCount = headerLabels().size();

    for (qsizetype i = first + 1; i < parsed.records.size(); ++i) {
        const DelimitedText::Record &record = parsed.records.at(i);
        if (isBlank(record))
            continue;
        int lineSn = 0;
        // lineSn stays 0 until the SN is read, so refusals before that point name no SN; the
        // lambda captures lineSn by reference and reports the value it holds when it is called.
        const auto refuse = [&](const QString &reason) { result.refused << Refusal{record.line, reason, lineSn}; };
        if (!record.error.isEmpty()) {
            refuse(record.error);
            continue;
        }
        // With N header labels, a line of N or N - 1 fields passes; the parser's tooManyFields
        // flag refuses a line whatever count it reports.
        if (record.tooManyFields || record.fields.size() > fieldCount || record.fields.size() < fieldCount - 1) {
            refuse(QStringLiteral("%1 fields where %2 belong").arg(record.tooManyFields ? QStringLiteral("too many") : QString::number(record.fields.size())).arg(fieldCount));
            continue;
        }
        bool isNumber = false;
        const int sn = record.fields.at(RuleTable::SN).trimmed().toInt(&isNumber);
        // " 12" is trimmed and names row index 11; 0, a number above rowCount, or text that is not
        // a number is refused.
        if (!isNumber || sn < 1 || sn > rowCount) {
            refuse(QStringLiteral("SN \"%1\" names no row 1 .. %2").arg(record.fields.at(RuleTable::SN)).arg(rowCount));
            continue;
        }
        lineSn = sn;
        // The first accepted line for an SN keeps its row; a later line with the same SN is
        // refused and the refusal names the earlier line.
        if (lineOfRow.at(sn - 1) != 0) {
            refuse(QStringLiteral("SN %1 was given before, on line %2").arg(sn).arg(lineOfRow.at(sn - 1)));
            continue;
        }
        TableEdits::TableRow row = emptyRow(sn - 1);
        QStringList reasons;
        // The SN column is not checked here. Every rejected cell adds its reason, so one refusal
        // names each bad cell, and accepted cells take the checked text the verdict returns.
        for (int c = 1; c < RuleTable::ColumnCount; ++c) {
            const CellRules::Verdict verdict = CellRules::check(c, record.fields.at(c), cnum);
            if (verdict.accepted)
                row.cells[c] = verdict.text;
            else
                reasons << verdict.reason;
        }
        if (!reasons.isEmpty()) {
            refuse(reasons.join(QStringLiteral("; ")));
            continue;
        }
        // The Controller in the form its row's Status gives it, as the table would show it; a
        // read shows it as written beside a Status of no known kind.
        const QString &status = row.cells.at(RuleTable::Status);
        const std::optional<QString> controller = CellEditors::controllerAfterStatus(
            status, row.cells.at(RuleTable::Controller), cnum);
        if (controller && !status.isEmpty() && status != CellRules::UnknownStatusText)
            row.cells[RuleTable::Controller] = *controller;
        // value() gives an empty remark when the line leaves out the Remark field.
        row.remark = record.fields.value(RuleTable::ColumnCount);
        // These are set only after the whole line has passed. A line refused for a bad cell
        // therefore leaves its row empty and its SN free for a later line.
        result.rows[sn - 1] = row;
        lineOfRow[sn - 1] = record.line;
        ++result.imported;
    }
    if (parsed.truncated)
        result.refused << Refusal{parsed.nextLine,
                                  QStringLiteral("the file holds more than %1 lines; this line and those after it were not read")
                                      .arg(MaxLines)};
    return result;
}

Import importFile(const QString &path, int cnum, int rowCount)
{
    QFile file(path);
    // A file that cannot be opened is refused whole, with the system's reason.
    if (!file.open(QIODevice::ReadOnly))
        return refuseFile(QStringLiteral("The file cannot be opened: %1").arg(file.errorString()));
    // One byte past the cap tells a file that is too large without reading all of it.
    return importTable(file.read(MaxFileSize + 1), cnum, rowCount);
}

} // namespace RuleCsv
