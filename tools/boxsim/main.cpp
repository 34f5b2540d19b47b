// lumetra-boxsim: runs one simulated ZKQ-1024 and prints the serial port to open.
#include "ptybox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

// The tool reads its options, configures one PtyBox, and starts it. It prints the port line on
// stdout, logs the box's events on stderr, and then runs the event loop until killed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumetra-boxsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated ZKQ-1024 converter box on a pseudo-terminal. "
                       "Prints \"PORT <path>\", then runs until killed."));
    parser.addHelpOption();
    const QCommandLineOption paced(QStringLiteral("paced"),
                                   QStringLiteral("Send at the 115200-baud line rate."));
    const QCommandLineOption upgrade(QStringLiteral("upgrade-mode"),
                                     QStringLiteral("Start in firmware upgrade mode."));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Never answer."));
    const QCommandLineOption cutAt(QStringLiteral("cut-at"),
                                   QStringLiteral("Cut the output into separate reads at these byte positions."),
                                   QStringLiteral("pos,pos,..."));
    const QCommandLineOption randomCuts(QStringLiteral("random-cuts"),
                                        QStringLiteral("Cut the output at random positions from this seed."),
                                        QStringLiteral("seed"));
    // The default of 512 bytes only matters when --random-cuts is also given.
    const QCommandLineOption maxGap(QStringLiteral("max-gap"),
                                    QStringLiteral("Longest piece between random cuts (default 512)."),
                                    QStringLiteral("bytes"), QStringLiteral("512"));
    const QCommandLineOption stopAfter(QStringLiteral("stop-after"),
                                       QStringLiteral("Fall silent after sending this many bytes."),
                                       QStringLiteral("bytes"));
    parser.addOptions({paced, upgrade, silent, cutAt, randomCuts, maxGap, stopAfter});
    // process() ends the program itself for --help and for unknown options, so the code below sees
    // only valid switches.
    parser.process(app);

    // All settings are made before start(), so the box's first reply already follows them.
    PtyBox box;
    box.setPaced(parser.isSet(paced));
    box.setSilent(parser.isSet(silent));
    box.protocol().setUpgradeMode(parser.isSet(upgrade));
    if (parser.isSet(cutAt)) {
        QList<qsizetype> cuts;
        // Empty entries are skipped, and text that is not a number becomes 0. setCuts() sorts the
        // positions, so "2000,,1000" cuts at 1000 and 2000.
        for (const QString &pos : parser.value(cutAt).split(QLatin1Char(','), Qt::SkipEmptyParts))
            cuts << pos.toLongLong();
        box.setCuts(cuts);
    }
    if (parser.isSet(randomCuts))
        box.setRandomCuts(parser.value(randomCuts).toUInt(), parser.value(maxGap).toInt());
    if (parser.isSet(stopAfter))
        box.setStopAfter(parser.value(stopAfter).toLongLong());
    if (!box.start()) {
        std::fprintf(stderr, "lumetra-boxsim: cannot open a pseudo-terminal\n");
        return 1;
    }

    // err lives until exec() returns, so the lambdas below can hold it by reference.
    QTextStream err(stderr);
    QObject::connect(&box, &PtyBox::tableStored, &app, [&err] { err << "table stored" << Qt::endl; });
    QObject::connect(&box, &PtyBox::settingApplied, &app, [&err](int id, int value) {
        err << "setting " << id << " = " << value << Qt::endl;
    });
    QObject::connect(&box, &PtyBox::imageChunk, &app,
                     [&err](int total) { err << "image " << total << " bytes" << Qt::endl; });

    // The line appears only after a successful start, and Qt::endl flushes it, so a reader sees
    // the port at once.
    QTextStream(stdout) << "PORT " << box.portName() << Qt::endl;
    return app.exec();
}
