// A starting corpus for the fuzz targets, made by the program's own writers: a sound table
// stream, a project file, a CSV export, a TSV copy, a settings report and a sequence of the
// box's replies. Without them a target would have to find a 24844-byte stream with its
// checksum by chance. Each seed is laid out as its target reads its input: the numbers
// FuzzInput::take reads first, then the bytes.
#include "fuzzseeds.h"

#include "notenames.h"
#include "projectfile.h"
#include "rulecsv.h"
#include "rulerecord.h"
#include "ruletexts.h"
#include "ruletsv.h"
#include "settingsrecord.h"
#include "tablestream.h"

namespace {

// What FuzzInput::take(limit) reads back as `value` (value < limit).
QByteArray number(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

RuleRecord::Fields rule(int dmx, int statusCode, int controller)
{
    RuleRecord::Fields f;
    f.dmx = dmx;
    f.statusCode = statusCode;
    f.controller = controller;
    return f;
}

// A few rules of each kind, as a user would set them, then free slots.
QList<QByteArray> records()
{
    RuleRecord::Fields fader = rule(2, RuleRecord::ControlChangeCode, 7);
    fader.all = true;
    fader.fadeIn = 20;
    fader.fadeOut = 40;
    RuleRecord::Fields pressure = rule(513, RuleRecord::AftertouchCode, 64);
    pressure.channel = 10;
    pressure.fixed = 255;
    pressure.toggle = true;
    RuleRecord::Fields off = rule(1024, RuleRecord::NoteCode, 60);
    off.channel = 16;
    off.enable = false;
    return {RuleRecord::record(rule(1, RuleRecord::NoteCode, 60)), RuleRecord::record(fader),
            RuleRecord::record(pressure), RuleRecord::record(off)};
}

QList<TableEdits::TableRow> rows()
{
    QList<TableEdits::TableRow> list;
    const QList<QByteArray> recs = records();
    for (int r = 0; r < recs.size(); ++r)
        list << TableEdits::TableRow{RuleTexts::decode(recs.at(r), r, NoteNames::C3), QStringLiteral("remark %1").arg(r + 1), false};
    return list;
}

QByteArray settingsReport(quint16 breakTime, quint16 markAfterBreak, quint16 coefficient)
{
    QByteArray report = QByteArray(SettingsRecord::ReportText) + QByteArray(4, '\0');
    for (const quint16 v : {breakTime, markAfterBreak, coefficient})
        report += char(v >> 8), report += char(v & 0xFF);
    return report;
}

} // namespace

QList<FuzzSeeds::Seed> FuzzSeeds::all()
{
    const QList<QByteArray> recs = records();
    const QByteArray stream = TableStream::build(recs);
    QList<Seed> seeds;

    // The stream decoder: a sound stream as the box sends it.
    seeds << Seed{QStringLiteral("fuzz_tablestream"), QStringLiteral("sound"), stream};

    // The receiver builds the stream itself around the input's bytes: the box's replies to a
    // connect, a read and a Set, the stream after "ok", its records repeating the last rule.
    const QByteArray before = "ok";
    const QByteArray after = QByteArray("download success") + settingsReport(250, 20, 3) + SettingsRecord::EndText
        + "ZKQ-1024\r\n" + QByteArray::fromHex("aacc0656") + "1.07\r\n" + "ERASE END" + recs.last();
    seeds << Seed{QStringLiteral("fuzz_boxreceiver"), QStringLiteral("replies"),
                  number(int(before.size())) + number(RuleRecord::Size) + number(1) + before + after};

    // The project file with its stream taken out: the target puts a sound one back at the
    // input's split.
    const QMap<int, QString> remarks{{0, QStringLiteral("front wash")}, {2, QStringLiteral("strobe; hold")}};
    QStringList aliases(ProjectFile::AliasCount);
    aliases[0] = QStringLiteral("Wash 1");
    aliases[512] = QStringLiteral("Strobe");
    const QByteArray file = ProjectFile::build(remarks, stream.chopped(1), aliases);
    const qsizetype split = file.indexOf(TableStream::StartText);
    const QByteArray framing = file.left(split) + file.mid(split + ProjectFile::StreamLength + 1);
    seeds << Seed{QStringLiteral("fuzz_projectfile"), QStringLiteral("project"), number(int(split)) + framing};

    // The CSV export and a TSV copy of the same rows.
    const QList<TableEdits::TableRow> table = rows();
    seeds << Seed{QStringLiteral("fuzz_csv"), QStringLiteral("export"),
                  number(int(table.size()) - 1) + number(0) + RuleCsv::exportTable(table)};
    QList<QStringList> block;
    for (const TableEdits::TableRow &row : table)
        block << row.cells.mid(1);
    seeds << Seed{QStringLiteral("fuzz_tsv"), QStringLiteral("copy"),
                  number(int(table.size()) - 1) + number(0) + number(1) + number(0) + RuleTsv::encode(block).toUtf8()};

    // A settings record and a report of the box's defaults.
    seeds << Seed{QStringLiteral("fuzz_settingsrecord"), QStringLiteral("report"),
                  number(0) + number(250) + number(250) + number(20) + number(3) + number(10) + settingsReport(250, 20, 3)};
    return seeds;
}
