// Records of delimited text (CSV with commas, spreadsheet clipboard text with tabs), quoted
// the RFC 4180 way: a field in double quotes may hold the separator, line breaks and
// doubled quotes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace DelimitedText {

struct Record
{
    int line = 0;        // line of the text (from 1) where the record starts
    QStringList fields;
    QString error;       // why the record is malformed; empty when it is sound
    bool tooManyFields = false;  // fields past Limits::maxFields were dropped
};

// Bounds that keep hostile text from costing more than the caller can hold.
struct Limits
{
    int maxRecords = 10000;
    int maxFields = 64;
};

struct Result
{
    QList<Record> records;
    bool truncated = false;  // more records followed than maxRecords
    int nextLine = 0;        // line where reading stopped when truncated
};

// Splits text into records. A line end (LF, CRLF or CR) outside quotes ends a record; a
// text ending in a line end has no empty record after it. A quote inside an unquoted field
// is kept as it is.
Result parse(QStringView text, QChar separator, const Limits &limits = {});

// A field as written: quoted when it holds the separator, a quote or a line break.
QString field(const QString &text, QChar separator);

// Records joined with the separator, each followed by lineEnd.
QString join(const QList<QStringList> &records, QChar separator, const QString &lineEnd);

} // namespace DelimitedText
