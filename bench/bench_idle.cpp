// The editor window at rest with a full table of Note rules, opened from a project file, for
// bench/idle_cpu.sh to measure; with --emulator the emulator window is open too. Runs until
// killed, or for the seconds given.
//   bench_idle [--emulator] [seconds]
#include "benchsupport.h"
#include "projectfile.h"
#include "tablestream.h"
#include "widget.h"

#include <QApplication>
#include <QPalette>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// 3072 Note rules on every channel, all enabled: the heaviest table the sweep meets.
QByteArray fullNoteProject()
{
    QList<QByteArray> records;
    for (int k = 0; k < TableStream::RecordCount; ++k) {
        const int dmx = k % 1024;
        const quint16 word = quint16(dmx | 0x1000 | 0x0800 | 0x0400);
        QByteArray record(8, '\0');
        record[0] = char(0x90);
        record[1] = char(k % 128);
        record[2] = char(word & 0xFF);
        record[3] = char(word >> 8);
        records << record;
    }
    return ProjectFile::build({}, TableStream::build(records).chopped(1), {});
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    refuseMessageBoxes();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.txt"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(fullNoteProject()) < 0 || !file.commit())
        qFatal("cannot write the project file");

    Widget window;
    window.setPalette(QPalette(QColor(0x4F, 0x4F, 0x4F)));
    window.setAutoFillBackground(true);
    window.show();
    if (!window.openProject(path))
        qFatal("the project did not open");
    QStringList arguments = app.arguments().mid(1);
    if (arguments.removeAll(QStringLiteral("--emulator")) > 0)
        window.on_pushButton_4_clicked();
    std::printf("ready\n");
    std::fflush(stdout);
    if (!arguments.isEmpty())
        QTimer::singleShot(arguments.first().toInt() * 1000, &app, &QApplication::quit);
    return app.exec();
}
