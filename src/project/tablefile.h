// Rule tables in the three file forms: the project file, CSV and JSON. Reads and writes
// whole files, tells which parts a form cannot hold, and gives the rows as the editor shows them.
#pragma once

#include "tablecontents.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace TableFile {

enum class Format { Project, Csv, Json };

// The form a file name's suffix names: ".csv", ".json", anything else a project file.
Format formatOfPath(const QString &path);
// "project", "csv" or "json"; nothing for any other text.
std::optional<Format> formatOfName(const QString &name);

struct Loaded
{
    TableContents table;
    QString error;          // the file is not a whole table of its form; the table is then not set
};

// `cnum` reads the note names of a CSV file; the other forms carry their own naming.
Loaded parse(const QByteArray &bytes, Format format, int cnum);
// Reads at most as much as a file of the form can be; a larger file is refused.
Loaded load(const QString &path, Format format, int cnum);

// The file's bytes; `lost` gets one line for each part of the table the form cannot hold.
QByteArray build(const TableContents &table, Format format, QStringList *lost = nullptr);

// Cell texts of every row as a read shows them (ten texts, only the SN for a free slot),
// DMX cells with the channel's alias when the table has one.
QList<QStringList> shownRows(const TableContents &table);

// The rows a rule check sees: the CSV's own rows, incomplete ones included, else shownRows.
QList<QStringList> checkedRows(const TableContents &table);

} // namespace TableFile
