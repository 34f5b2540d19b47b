// The emulator's DMX output received by an independent receiver: OLA's daemon with its
// Art-Net and E1.31 plugins, read back through OLA's own client and compared with the
// monitor's simulation. As root the test runs in a network namespace of its own (loopback
// and a virtual Ethernet pair), so OLA's fixed ports meet no other program.
#include "../support/testsupport.h"
#include "ruleset.h"
#include "recordingsink.h"

#include "dmxoutlink.h"
#include "keyboardwidget.h"
#include "light_form.h"
#include "midikeybutton.h"
#include "qmidiout.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

const char *const VethAddress = "10.99.0.1";

// Before any thread starts: a namespace of our own, with loopback up and a virtual pair
// whose first end OLA binds to (it passes over loopback-only hosts).
bool enterPrivateNetwork()
{
    // Only root can create a network namespace; when that fails the test runs without one, and the
    // broadcast and multicast rows are skipped.
    if (geteuid() != 0 || unshare(CLONE_NEWNET) != 0)
        return false;
    // The chain stops at the first failing command, and system() returns 0 only if every step
    // succeeded.
    return std::system("ip link set lo up && ip link add lmv0 type veth peer name lmv1 && "
                       "ip addr add 10.99.0.1/24 dev lmv0 && ip link set lmv0 up && ip link set lmv1 up") == 0;
}

// Set once in main before QApplication is created, then only read.
bool privateNetwork = false;

// Waits up to 10 s, then kills the program; the exit code is -1 if it crashed or was killed, and
// only standard output is returned.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestDmxOutOla : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void olaReadsTheSimulation_data();
    void olaReadsTheSimulation();

private:
    // OLA's values of `universe`, empty when it has none.
    QList<int> fetch(int universe) const;
    bool devicesReady();

    QTemporaryDir configDir;
    QProcess olad;
    int artNetDevice = -1;
    int e131Device = -1;
};

bool TestDmxOutOla::devicesReady()
{
    int code = 0;
    // The command fails while olad is still starting, which makes this poll return false.
    const QString info = run(QStringLiteral("ola_dev_info"), {}, &code);
    if (code != 0)
        return false;
    const auto device = [&info](const QString &name) {
        // The device number is read from lines such as "Device 3: ArtNet ..."; the name is part of
        // the pattern, which is why the dot in E1.31 is escaped.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Device (\\d+): ") + name).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    artNetDevice = device(QStringLiteral("ArtNet"));
    e131Device = device(QStringLiteral("E1\\.31"));
    // OLA numbers devices from 1, so -1 means no match yet.
    return artNetDevice > 0 && e131Device > 0;
}

void TestDmxOutOla::initTestCase()
{
    // Without OLA the whole test is skipped rather than failed.
    if (!QFile::exists(QStringLiteral("/usr/bin/olad")) || !QFile::exists(QStringLiteral("/usr/bin/ola_patch")))
        QSKIP("OLA is not installed (Debian packages ola and ola-python)");
    QVERIFY(configDir.isValid());
    const auto conf = [this](const QString &plugin, const QByteArray &text) {
        writeFile(configDir.filePath(QStringLiteral("ola-%1.conf").arg(plugin)), text);
    };
    // Only the Art-Net and E1.31 plugins are left on; every other listed plugin gets a file that
    // turns it off.
    conf(QStringLiteral("artnet"), "enabled = true\nip = 127.0.0.1\n");
    conf(QStringLiteral("e131"), "enabled = true\nip = 127.0.0.1\n");
    for (const char *plugin : {"dummy", "espnet", "ftdidmx", "gpio", "karate", "kinet", "milinst", "opendmx",
                               "openpixelcontrol", "osc", "pathport", "renard", "sandnet", "shownet", "spi",
                               "stageprofi", "uartdmx", "usbdmx", "usbserial", "dmx4linux", "nanoleaf"})
        conf(QString::fromLatin1(plugin), "enabled = false\n");

    // No HTTP server, no DNS-SD registration, a config folder of the test's own, RPC port 9010 and
    // log level 2.
    QStringList args{QStringLiteral("--no-http"), QStringLiteral("--no-register-with-dns-sd"), QStringLiteral("-c"),
                     configDir.path(), QStringLiteral("--rpc-port"), QStringLiteral("9010"), QStringLiteral("-l"),
                     QStringLiteral("2")};
    if (geteuid() == 0) {
        // olad refuses root: it runs as its own user, on a folder it may write.
        QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("olad"), configDir.path()}), 0);
        args = QStringList{QStringLiteral("--reuid=olad"), QStringLiteral("--regid=nogroup"), QStringLiteral("--init-groups"),
                           QStringLiteral("/usr/bin/olad")} + args;
        olad.start(QStringLiteral("setpriv"), args);
    } else {
        olad.start(QStringLiteral("/usr/bin/olad"), args);
    }
    olad.setProcessChannelMode(QProcess::MergedChannels);
    QVERIFY2(olad.waitForStarted(), qPrintable(olad.errorString()));
    // Devices can take some time to appear, so this polls for up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT(devicesReady(), 20000);
    // Input ports: Art-Net 0:0:4 and 0:0:5 (OLA universes 4 and 5), E1.31 universes 1 and 2.
    const auto patch = [](int device, int port, int universe) {
        return QProcess::execute(QStringLiteral("ola_patch"), {QStringLiteral("-d"), QString::number(device), QStringLiteral("-p"),
                                                               QString::number(port), QStringLiteral("-i"), QStringLiteral("-u"),
                                                               QString::number(universe)});
    };
    QCOMPARE(patch(artNetDevice, 0, 4), 0);
    QCOMPARE(patch(artNetDevice, 1, 5), 0);
    QCOMPARE(patch(e131Device, 0, 1), 0);
    QCOMPARE(patch(e131Device, 1, 2), 0);
}

// Nothing to stop if olad never started or has already exited.
void TestDmxOutOla::cleanupTestCase()
{
    if (olad.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(olad.processId()), SIGTERM);
    if (!olad.waitForFinished(10000)) {
        olad.kill();
        olad.waitForFinished();
    }
}

QList<int> TestDmxOutOla::fetch(int universe) const
{
    int code = 0;
    // The Python helper whose path LUMETRA_OLA_FETCH gives prints the universe's levels separated
    // by commas.
    const QString text = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral(LUMETRA_OLA_FETCH), QString::number(universe)}, &code).trimmed();
    QList<int> values;
    // Any failure returns an empty list, which never equals the expected 512 values, so QTRY keeps
    // retrying.
    if (code != 0 || text.isEmpty())
        return values;
    for (const QString &v : text.split(u','))
        values << v.toInt();
    return values;
}

void TestDmxOutOla::olaReadsTheSimulation_data()
{
    QTest::addColumn<bool>("sacn");
    QTest::addColumn<bool>("unicast");
    QTest::addColumn<int>("velocity");

    // Each row has its own velocity, so channel 5 (2 × velocity, e.g. 202) and channel 1024 (2 ×
    // (velocity − 100), e.g. 2) differ from the previous row, as does the CID.
    QTest::newRow("Art-Net unicast") << false << true << 101;
    QTest::newRow("Art-Net broadcast") << false << false << 102;
    QTest::newRow("sACN unicast") << true << true << 103;
    QTest::newRow("sACN multicast") << true << false << 104;
}

void TestDmxOutOla::olaReadsTheSimulation()
{
    QFETCH(bool, sacn);
    QFETCH(bool, unicast);
    QFETCH(int, velocity);
    if (!unicast && !privateNetwork)
        QSKIP("Broadcast and multicast are tried only in the test's own network namespace (as root)");

    ScratchDir scratch;
    FakeUser user;
    RecordingService service;
    service.destinationCount = 1;
    service.destinations = {{0, QStringLiteral("Box")}};
    RecordingSink::install(&service);
    RuleSet rules({rule("5", "Note", "60 / C4"), rule("600", "CC", "8", "ALL", "OFF", "60"), rule("1024", "CC", "9")});
    {
        light_Form window;
        window.setTableModel(&rules.model);
        window.ensureBuilt();
        window.extractColumnsDataToMember();
        window.parseNoteModeMappings();
        window.parseNoteModeMappings2();
        // The coefficient doubles every value: velocity 101 gives 202, and CC 127 gives 254.
        window.coefficient = 2.0;
        QVERIFY(window.midiOut->connect(0));
        window.engine.setConnected(true, 0);

        DmxOutSettings s;
        s.protocol = sacn ? DmxOutSettings::Protocol::Sacn : DmxOutSettings::Protocol::ArtNet;
        // Art-Net universes 4 and 5 are the OLA input ports patched in initTestCase; sACN keeps
        // universes 1 and 2.
        s.artNetUniverses[0] = 4;
        s.artNetUniverses[1] = 5;
        s.artNetDestination = unicast ? DmxOutSettings::Destination::Unicast : DmxOutSettings::Destination::Broadcast;
        s.sacnDestination = unicast ? DmxOutSettings::Destination::Unicast : DmxOutSettings::Destination::Multicast;
        s.artNetAddress = s.sacnAddress = QStringLiteral("127.0.0.1");
        // Unicast goes to loopback; broadcast and multicast leave through lmv0, the end of the
        // virtual pair set up in the namespace.
        s.interfaceName = unicast ? QStringLiteral("lo") : QStringLiteral("lmv0");
        s.sacnCid = QByteArray(16, char(velocity));
        QVERIFY2(window.dmxOut->start(s), qPrintable(window.dmxOut->lastError()));

        Q_EMIT window.noteKeyboard->noteOn(60, velocity);
        window.updateFixtureDmxValue(8, 127);   // fades up on the window's own timer
        window.updateFixtureDmxValue(9, velocity - 100);
        // Waiting for channel 600 to finish fading to 254 keeps the values from changing while
        // they are compared with OLA's.
        QTRY_COMPARE_WITH_TIMEOUT(window.engine.monitor().value(600), 254, 5000);

        // OLA universes matching the two outputs: sACN 1 and 2, Art-Net 4 and 5.
        const int universes[2] = {sacn ? 1 : 4, sacn ? 2 : 5};
        for (int o = 0; o < 2; ++o) {
            QList<int> expected;
            for (int dmx = o * 512 + 1; dmx <= o * 512 + 512; ++dmx)
                expected << window.engine.monitor().value(dmx);
            // OLA's copy of each universe must equal the monitor's 512 values; the fetch is
            // retried for up to 10 s.
            QTRY_COMPARE_WITH_TIMEOUT(fetch(universes[o]), expected, 10000);
        }
        QCOMPARE(window.engine.monitor().value(5), 2 * velocity);
        QCOMPARE(window.engine.monitor().value(1024), 2 * (velocity - 100));
    }
    // Clears the factory installed by the test's helpers before the next row installs its own.
    MidiSink::setFactory({});
    // Message boxes are reported only when the test has not already failed, so the first failure
    // stays the one shown.
    if (!QTest::currentTestFailed())
        QVERIFY2(user.boxes.isEmpty(), qPrintable(user.texts().join(u'\n')));
}

int main(int argc, char **argv)
{
    // The namespace is entered before QApplication is created, while the process has only one
    // thread.
    privateNetwork = enterPrivateNetwork();
    QApplication app(argc, argv);
    TestDmxOutOla test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dmxoutola.moc"
