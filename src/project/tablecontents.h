// A whole rule table as the files carry it: records, remarks, channel aliases, note naming.
#pragma once

#include "notenames.h"
#include "settingsrecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

struct TableContents
{
    QList<QByteArray> records;  // 3072 records of 8 bytes, free slots included
    QStringList remarks;        // one per row, 3072 entries
    bool hasAliases = false;
    QStringList aliases;        // 1024 entries when hasAliases, aliases[i] names channel i + 1
    int cnum = NoteNames::C4;   // how Controller cells of Note and AT rows are named
    // The rows as a CSV file gave them, incomplete ones included; empty for other sources.
    QList<QStringList> csvRows;
    std::optional<SettingsRecord::Report> settings;  // known only after a read from the box

    // A table of 3072 free slots, no remarks and no aliases.
    static TableContents empty()
    {
        TableContents table;
        table.records = QList<QByteArray>(3072, QByteArray(8, '\0'));
        table.remarks = QStringList(3072);
        return table;
    }
};
