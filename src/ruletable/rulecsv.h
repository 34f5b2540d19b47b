// The whole rule table with its remarks as a CSV file for spreadsheets: a header row, then
// one line per rule row, the cells as the table shows them.
#pragma once

#include "tableedits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QStandardItemModel;

namespace RuleCsv {

// A file of 3072 full rows with long remarks stays far below these; anything beyond is not
// a table this program wrote or a spreadsheet made of one.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
constexpr int MaxLines = 10000;

// SN, DMX Channels, ..., Enable, Remark.
QStringList headerLabels();

// UTF-8 with a byte order mark (spreadsheets then read names and remarks right), CRLF line
// ends, every row of `rows` in table order.
QByteArray exportTable(const QList<TableEdits::TableRow> &rows);

// The export of the rule and remark models. Before the first read the rule model has no
// rows while the remarks have theirs: those rows are written with their SN and remark.
QByteArray exportModels(const QStandardItemModel *rules, const QStandardItemModel *remarks);

struct Refusal
{
    int line = 0;  // line of the file, from 1
    QString reason;
    int sn = 0;    // the SN the line names, 0 when it names none
};

struct Import
{
    QList<TableEdits::TableRow> rows;  // rowCount rows; rows no accepted line names are empty
    QList<Refusal> refused;
    QString error;                     // the whole file was refused; rows is then empty
    int imported = 0;                  // lines taken
};

// Reads a CSV file: the header row first, then lines placed by their SN (1 .. rowCount).
// A line is taken whole or refused whole: a wrong field count, an SN that names no row or
// was named before, or any cell its column's editor would not offer. A Controller takes
// the form of its row's Status: "60" on a Note row reads 60 / C4 (convention C4).
Import importTable(const QByteArray &data, int cnum, int rowCount);

// The same for a file on disk, never reading more than MaxFileSize bytes of it.
Import importFile(const QString &path, int cnum, int rowCount);

} // namespace RuleCsv
