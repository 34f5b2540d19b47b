/*
 * Reads and writes a TableContents in three formats, chosen by file extension or by name. load
 * caps how many bytes it reads for each format, and parse then hands the bytes to the format's
 * reader. Project files go through ProjectFile and must pass the checksum, CSV files through
 * RuleCsv with none of their lines refused, and JSON through TableJson. build writes one format
 * and lists in `lost` what that format cannot hold. shownRows decodes records and puts aliases
 * into DMX cells, and checkedRows prefers a CSV's own rows.
 */
#include "tablefile.h"

#include "dmxaliases.h"
#include "projectfile.h"
#include "rulecsv.h"
#include "rulerecord.h"
#include "ruletexts.h"
#include "ruletable.h"
#include "tablejson.h"
#include "tablestream.h"

#include <QFile>

#include <algorithm>

namespace {

qint64 maxSize(TableFile::Format format)
{
    switch (format) {
    case TableFile::Format::Csv: return RuleCsv::MaxFileSize;
    case TableFile::Format::Json: return TableJson::MaxFileSize;
    case TableFile::Format::Project: break;
    }
    return ProjectFile::MaxFileSize;
}

TableFile::Loaded parseProject(const QByteArray &bytes)
{
    TableFile::Loaded loaded;
    const ProjectFile::Contents contents = ProjectFile::parse(bytes);
    // NoStream gets its own message, and every other error gets the second one.
    if (contents.error == ProjectFile::Error::NoStream) {
        loaded.error = QStringLiteral("'download request' not found in the file");
        return loaded;
    }
    if (contents.error != ProjectFile::Error::None) {
        loaded.error = QStringLiteral("the table in the file is not a whole table stream");
        return loaded;
    }
    // Unlike the editor there is nobody to ask: a damaged table is never taken.
    if (!ProjectFile::checksumMatches(contents)) {
        loaded.error = QStringLiteral("the table in this file does not match its checksum: the file may be damaged");
        return loaded;
    }
    TableContents &table = loaded.table;
    table.records = TableStream::split(contents.stream);
    // Pads with free slots, or drops extra records, so there are exactly RecordCount.
    table.records.resize(TableStream::RecordCount, QByteArray(RuleRecord::Size, '\0'));
    table.remarks = RuleTable::parseRemarks(contents.remarkText);
    table.hasAliases = contents.hasAliases;
    table.aliases = contents.aliases;
    return loaded;
}

// The channel names a CSV file carries in its DMX cells ("12-Front").
QStringList aliasesOfCells(const QList<TableEdits::TableRow> &rows, bool *any)
{
    QStringList aliases(DmxAliases::ChannelCount);
    *any = false;
    for (const TableEdits::TableRow &row : rows) {
        const QString dmx = row.cells.value(RuleTable::Dmx);
        const int dash = int(dmx.indexOf(QLatin1Char('-')));
        const int channel = DmxAliases::channelOf(dmx);
        // For example, "12-Front" sets aliases[11] to "Front"; dash > 0 rejects a cell that starts
        // with a dash, and a cell without a dash sets nothing.
        if (dash > 0 && channel >= 1 && channel <= DmxAliases::ChannelCount) {
            aliases[channel - 1] = dmx.mid(dash + 1);
            *any = true;
        }
    }
    return aliases;
}

TableFile::Loaded parseCsv(const QByteArray &bytes, int cnum)
{
    TableFile::Loaded loaded;
    const RuleCsv::Import import = RuleCsv::importTable(bytes, cnum, RuleTable::RowCount);
    if (!import.error.isEmpty()) {
        loaded.error = import.error;
        return loaded;
    }
    if (!import.refused.isEmpty()) {
        // A table with lines left out is not the table the file holds: it is never taken.
        QStringList lines;
        for (const RuleCsv::Refusal &refusal : import.refused)
            lines << QStringLiteral("line %1: %2").arg(refusal.line).arg(refusal.reason);
        // For example, two refusals give "2 line(s) refused:" followed by each "line N: reason" on
        // its own indented line.
        loaded.error = QStringLiteral("%1 line(s) refused:\n  ").arg(import.refused.size()) + lines.join(QStringLiteral("\n  "));
        return loaded;
    }
    TableContents &table = loaded.table;
    // Starting from an empty table leaves the rows past the CSV's last row as free slots with
    // empty remarks.
    table = TableContents::empty();
    table.cnum = cnum;
    for (int r = 0; r < import.rows.size() && r < RuleTable::RowCount; ++r) {
        QStringList cells = import.rows.at(r).cells;
        // A row with no cells is encoded from its serial number alone, so row 0 becomes "1".
        if (cells.isEmpty())
            cells << QString::number(r + 1);
        table.records[r] = RuleTexts::encode(cells);
        table.remarks[r] = import.rows.at(r).remark;
        // csvRows keeps the cells as they were read, incomplete rows included, for checkedRows.
        table.csvRows << cells;
    }
    table.aliases = aliasesOfCells(import.rows, &table.hasAliases);
    // With no alias in any DMX cell the list is emptied, so that a false hasAliases comes with no
    // aliases.
    if (!table.hasAliases)
        table.aliases.clear();
    return loaded;
}

} // namespace

namespace TableFile {

Format formatOfPath(const QString &path)
{
    // The match ignores case, so "show.CSV" is CSV; anything else, .txt included, is read as a
    // project file.
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return Format::Csv;
    if (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        return Format::Json;
    return Format::Project;
}

std::optional<Format> formatOfName(const QString &name)
{
    if (name == QLatin1String("project"))
        return Format::Project;
    if (name == QLatin1String("csv"))
        return Format::Csv;
    if (name == QLatin1String("json"))
        return Format::Json;
    // An unknown name gives nullopt and is left to the caller to refuse.
    return std::nullopt;
}

Loaded parse(const QByteArray &bytes, Format format, int cnum)
{
    switch (format) {
    case Format::Csv: return parseCsv(bytes, cnum);
    case Format::Json: {
        TableJson::Read read = TableJson::read(bytes);
        Loaded loaded;
        // JSON's table and error are passed through as they are.
        loaded.table = std::move(read.table);
        loaded.error = read.error;
        return loaded;
    }
    case Format::Project: break;
    }
    return parseProject(bytes);
}

Loaded load(const QString &path, Format format, int cnum)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Loaded loaded;
        loaded.error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return loaded;
    }
    // Reading one byte past the limit tells a file that is too large from one exactly at the
    // limit, without reading it whole.
    const QByteArray bytes = file.read(maxSize(format) + 1);
    if (bytes.size() > maxSize(format)) {
        Loaded loaded;
        loaded.error = QStringLiteral("%1 is too large for a rule table").arg(path);
        return loaded;
    }
    return parse(bytes, format, cnum);
}

QByteArray build(const TableContents &table, Format format, QStringList *lost)
{
    QStringList dropped;
    QByteArray bytes;
    // Only aliases that are set count, so a list of empty strings is not reported as lost.
    const bool anyAlias = table.hasAliases && std::any_of(table.aliases.cbegin(), table.aliases.cend(),
                                                          [](const QString &a) { return !a.isEmpty(); });
    switch (format) {
    case Format::Json:
        bytes = TableJson::write(table);
        break;
    case Format::Project: {
        QMap<int, QString> remarks;
        // Every row gets a key, with value() giving an empty remark past the list's end, so the
        // file has one remark line for each of the RowCount rows.
        for (int r = 0; r < RuleTable::RowCount; ++r)
            remarks.insert(r, table.remarks.value(r));
        // table.aliases may be empty; ProjectFile::build still writes one line for each channel.
        bytes = ProjectFile::build(remarks, TableStream::build(table.records), table.aliases);
        if (table.settings)
            dropped << QStringLiteral("the box's settings (a project file holds none)");
        break;
    }
    case Format::Csv: {
        QList<TableEdits::TableRow> rows;
        // CSV writes the cells as shown, so an alias survives only in the DMX cell of a rule that
        // uses its channel.
        const QList<QStringList> cells = shownRows(table);
        for (int r = 0; r < cells.size(); ++r)
            rows << TableEdits::TableRow{cells.at(r), table.remarks.value(r), false};
        bytes = RuleCsv::exportTable(rows);
        if (anyAlias)
            dropped << QStringLiteral("the aliases of channels no rule uses (CSV keeps aliases only in DMX cells)");
        if (table.settings)
            dropped << QStringLiteral("the box's settings (a CSV file holds none)");
        break;
    }
    }
    // `lost` is optional; when given, it is set even when nothing was dropped, replacing what it
    // held.
    if (lost)
        *lost = dropped;
    return bytes;
}

QList<QStringList> shownRows(const TableContents &table)
{
    QList<QStringList> rows;
    rows.reserve(table.records.size());
    for (int r = 0; r < table.records.size(); ++r) {
        QStringList cells = RuleTexts::decode(table.records.at(r), r, table.cnum);
        // Only the DMX cell is relabelled, and only when the table has aliases; rows too short for
        // that cell stay as decoded.
        if (cells.size() > RuleTable::Dmx && table.hasAliases)
            cells[RuleTable::Dmx] = DmxAliases::relabelledCell(cells.at(RuleTable::Dmx), table.aliases);
        rows << cells;
    }
    return rows;
}

QList<QStringList> checkedRows(const TableContents &table)
{
    // A CSV's rows as they were read, incomplete ones included; other sources fall back to the
    // decoded rows.
    return table.csvRows.isEmpty() ? shownRows(table) : table.csvRows;
}

} // namespace TableFile
