// Times lumetra-cli as whole processes: `read` of the paced simulated box as a ratio to the
// line time of the table stream, and `diff` of two full tables.
#include "ptybox.h"
#include "tablefile.h"
#include "tablestream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// 10 bits on the line per byte at 115200 baud.
constexpr double LineSeconds = TableStream::Size * 10.0 / 115200.0;

TableContents fullTable(int fadeIn)
{
    TableContents table = TableContents::empty();
    for (int r = 0; r < TableStream::RecordCount; ++r) {
        table.records[r] = QByteArray::fromHex("903C001C05000000");
        table.records[r][0] = char(0x90 | (r % 16));
        table.records[r][1] = char(r % 128);
        table.records[r][2] = char(r % 256);
        table.records[r][3] = char(0x14 | ((r % 1024) >> 8));
        table.records[r][6] = char(r % 7 == 0 ? fadeIn : 0);
        table.remarks[r] = QStringLiteral("rule %1").arg(r + 1);
    }
    return table;
}

// Median milliseconds of the whole process, from its start to its end, the event loop
// serving the box meanwhile.
double medianRunMs(int runs, const QStringList &args, int expectedExit)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(LUMETRA_CLI), args);
        while (process.state() != QProcess::NotRunning && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        times << timer.nsecsElapsed() / 1e6;
        if (process.state() != QProcess::NotRunning || process.exitCode() != expectedExit)
            qFatal("lumetra-cli %s failed: %s", qPrintable(args.join(' ')), process.readAllStandardError().constData());
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    PtyBox box;
    if (!box.start()) {
        out << "no pseudo-terminal: lumetra-cli benchmark skipped\n";
        return 1;
    }
    box.protocol().setRecords(fullTable(3).records.join());
    const QStringList read{QStringLiteral("read"), QStringLiteral("--port"), box.portName(), QStringLiteral("-o"),
                           dir.filePath(QStringLiteral("read.txt"))};
    const double unpaced = medianRunMs(5, read, 0);
    box.setPaced(true);
    const double paced = medianRunMs(3, read, 0) / 1000.0;
    out << "lumetra-cli read, whole process, box paced at 115200 baud: " << paced << " s = " << paced / LineSeconds
        << " x the line time of " << LineSeconds << " s (target <= 1.05)\n";
    out << "lumetra-cli read, whole process, box unpaced: " << unpaced << " ms\n";

    // The same two tables as project files and as JSON: 439 rules differ in Fade In.
    for (const QString &suffix : {QStringLiteral("txt"), QStringLiteral("json")}) {
        const QString a = dir.filePath(QStringLiteral("a.") + suffix);
        const QString b = dir.filePath(QStringLiteral("b.") + suffix);
        for (const auto &[path, fade] : {std::pair{a, 3}, std::pair{b, 4}}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(path));
            file.write(TableFile::build(fullTable(fade), TableFile::formatOfPath(path)));
        }
        const double diff = medianRunMs(9, {QStringLiteral("diff"), a, b}, 1);
        out << "lumetra-cli diff of two full tables (" << suffix << ", 439 rules differ), whole process: " << diff
            << " ms (target < 50)\n";
    }
    return 0;
}
