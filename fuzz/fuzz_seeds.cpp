// Writes a starting corpus for the fuzz targets into <folder>/<target>/, made by the
// program's own writers: a sound table stream, a project file, a CSV export, a TSV copy, a
// settings report and a sequence of the box's replies. Without them a target would have to
// find a 24844-byte stream with its checksum by chance. Each seed is laid out as its target
// reads its input: the numbers FuzzInput::take reads first, then the bytes.
#include "notenames.h"
#include "projectfile.h"
#include "rulecsv.h"
#include "rulerecord.h"
#include "ruletexts.h"
#include "ruletsv.h"
#include "settingsrecord.h"
#include "tablestream.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// What FuzzInput::take(limit) reads back as `value` (value < limit).
QByteArray number(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

// A few rules of each kind, as a user would set them, then free slots.
QList<QByteArray> records()
{
    QList<QByteArray> list;
    RuleRecord::Fields note;
    note.dmx = 1;
    note.statusCode = RuleRecord::NoteCode;
    note.controller = 60;
    list << RuleRecord::record(note);
    RuleRecord::Fields fader;
    fader.dmx = 2;
    fader.statusCode = RuleRecord::ControlChangeCode;
    fader.controller = 7;
    fader.all = true;
    fader.fadeIn = 20;
    fader.fadeOut = 40;
    list << RuleRecord::record(fader);
    RuleRecord::Fields pressure;
    pressure.dmx = 513;
    pressure.statusCode = RuleRecord::AftertouchCode;
    pressure.controller = 64;
    pressure.channel = 10;
    pressure.fixed = 255;
    pressure.toggle = true;
    list << RuleRecord::record(pressure);
    RuleRecord::Fields off = note;
    off.dmx = 1024;
    off.channel = 16;
    off.enable = false;
    list << RuleRecord::record(off);
    return list;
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

bool write(const QString &folder, const QString &target, const QString &name, const QByteArray &bytes)
{
    if (!QDir().mkpath(folder + QLatin1Char('/') + target))
        return false;
    QFile file(folder + QLatin1Char('/') + target + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QList<QByteArray> recs = records();
    const QByteArray stream = TableStream::build(recs);
    bool ok = true;

    // The stream decoder: a sound stream as the box sends it.
    ok &= write(folder, QStringLiteral("fuzz_tablestream"), QStringLiteral("sound"), stream);

    // The receiver builds the stream itself around the input's bytes: the box's replies to a
    // connect, a read and a Set, the stream after "ok", its records repeating the last rule.
    const QByteArray before = "ok";
    const QByteArray after = QByteArray("download success") + settingsReport(250, 20, 3) + SettingsRecord::EndText
        + "ZKQ-1024\r\n" + QByteArray::fromHex("aacc0656") + "1.07\r\n" + "ERASE END" + recs.last();
    ok &= write(folder, QStringLiteral("fuzz_boxreceiver"), QStringLiteral("replies"),
                number(before.size()) + number(RuleRecord::Size) + number(1) + before + after);

    // The project file with its stream taken out: the target puts a sound one back at the
    // input's split.
    QMap<int, QString> remarks{{0, QStringLiteral("front wash")}, {2, QStringLiteral("strobe; hold")}};
    QStringList aliases(ProjectFile::AliasCount);
    aliases[0] = QStringLiteral("Wash 1");
    aliases[512] = QStringLiteral("Strobe");
    const QByteArray file = ProjectFile::build(remarks, stream.chopped(1), aliases);
    const qsizetype split = file.indexOf(TableStream::StartText);
    const QByteArray framing = file.left(split) + file.mid(split + ProjectFile::StreamLength + 1);
    ok &= write(folder, QStringLiteral("fuzz_projectfile"), QStringLiteral("project"), number(split) + framing);

    // The CSV export and a TSV copy of the same rows.
    const QList<TableEdits::TableRow> table = rows();
    ok &= write(folder, QStringLiteral("fuzz_csv"), QStringLiteral("export"),
                number(int(table.size()) - 1) + number(0) + RuleCsv::exportTable(table));
    QList<QStringList> block;
    for (const TableEdits::TableRow &row : table)
        block << row.cells.mid(1);
    ok &= write(folder, QStringLiteral("fuzz_tsv"), QStringLiteral("copy"),
                number(int(table.size()) - 1) + number(0) + number(1) + number(0) + RuleTsv::encode(block).toUtf8());

    // A settings record and a report of the box's defaults.
    ok &= write(folder, QStringLiteral("fuzz_settingsrecord"), QStringLiteral("report"),
                number(0) + number(250) + number(250) + number(20) + number(3) + number(10) + settingsReport(250, 20, 3));

    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: cannot write the seeds under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
