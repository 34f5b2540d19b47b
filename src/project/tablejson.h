// The JSON form of a rule table: one object per used rule with named fields, the remarks,
// the aliases and the note naming, in a stable layout that diffs well line by line.
#pragma once

#include "tablecontents.h"

#include <QByteArray>
#include <QString>

namespace TableJson {

constexpr int FormatVersion = 1;
inline constexpr char FormatName[] = "lumetra-rule-table";
// A full table with long remarks stays far below this.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

QByteArray write(const TableContents &table);

struct Read
{
    TableContents table;
    QString error;  // empty when the text is a sound table
};

Read read(const QByteArray &bytes);

// The JSON value of a naming convention ("C3", "C4", "C5") and back (0 when unknown).
QString namingText(int cnum);
int namingOf(const QString &text);

} // namespace TableJson
