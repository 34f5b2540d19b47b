/*
 * Drives SerialPort's byte dispatcher directly through examineBlock, with no device attached, and
 * watches its signals with QSignalSpy. The tests cover how a rule table stream is joined across
 * blocks and only opened by a "download" marker, and how "ok" counts only as the answer to
 * sendHello. They also cover settings and upgrade replies, the busy notice, open failures and
 * device-list scans. init and cleanup build a new port, combo box and FakeUser for every test, so
 * reception and acceptance state cannot carry over between tests. A seeded random test feeds
 * noise, checks that the receiver's buffer stays bounded, and checks that a table still arrives
 * after a timeout.
 */
#include "testsupport.h"
#include "boxreceiver.h"
#include "devicewatch.h"
#include "serialport.h"
#include "tablestream.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Every record is free except the first and the last, so the tests can check that both ends of the
// table survive reassembly.
QByteArray streamWithRules()
{
    QList<QByteArray> records(TableStream::RecordCount, QByteArray(8, '\0'));
    records[0] = QByteArray::fromHex("903C001C00000000");
    records[3071] = QByteArray::fromHex("AF7FFF3701323200");
    return TableStream::build(records);
}

// The stream as the box sends it: cut into blocks of `size` bytes.
QList<QByteArray> blocksOf(const QByteArray &stream, int size)
{
    QList<QByteArray> blocks;
    // The last block holds whatever is left, so it may be shorter than size.
    for (int pos = 0; pos < stream.size(); pos += size)
        blocks << stream.mid(pos, size);
    return blocks;
}

// A block of a broken or hostile line: pieces of replies, table streams cut anywhere, random
// bytes and floods, in any mix; a quiet block holds only random bytes and floods.
QByteArray randomBlock(QRandomGenerator &random, const QByteArray &stream, bool quiet)
{
    // Mixes reply texts, partial markers such as "end of d" and "ata", which can join into "end of
    // data" across blocks, and raw bytes, so the dispatcher meets split and false markers.
    static const QByteArrayList fragments = {
        "download", "download request", "download success", "end", "end of data", "end of d", "ata",
        "setting request", "setting end", "ok", "ERASE END", "ZKQ-", "\r\n",
        QByteArray::fromHex("AACC0656"), QByteArray(1, '\0'), "V"};
    QByteArray block;
    const int parts = 1 + random.bounded(4);
    for (int i = 0; i < parts; ++i) {
        // Quiet blocks pick only case 1 or 3, because 1 + 2 * bounded(2) gives 1 or 3. Otherwise
        // cases 0 to 4 are equally likely, with 4 handled by default.
        switch (quiet ? 1 + 2 * random.bounded(2) : random.bounded(5)) {
        case 0:
            block += fragments.at(random.bounded(fragments.size()));
            break;
        case 1: {
            QByteArray noise(random.bounded(64), '\0');
            for (char &c : noise)
                c = char(random.bounded(256));
            block += noise;
            break;
        }
        case 2: {
            const int from = random.bounded(stream.size());
            // A slice of 0 to 4095 bytes starting anywhere in the stream; near the end, mid
            // returns fewer bytes.
            block += stream.mid(from, random.bounded(4096));
            break;
        }
        case 3:
            // A flood of 0 to 8191 copies of a single random byte value.
            block += QByteArray(random.bounded(8192), char(random.bounded(256)));
            break;
        default:
            // A settings header followed by 0 to 11 bytes of 0x01, which may or may not reach the
            // 25 bytes of a full report.
            block += "setting request" + QByteArray(random.bounded(12), '\x01');
            break;
        }
    }
    return block;
}

} // namespace

class TestSerialPort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tableInBlocksIsJoined_data();
    void tableInBlocksIsJoined();
    void receptionStartsOnlyWithDownload();
    void endMarkerBeforeRecordsGivesNothing();
    void endOutsideReceptionKeepsLastTable_data();
    void endOutsideReceptionKeepsLastTable();
    void okInsideTableIsNoAcceptance_data();
    void okInsideTableIsNoAcceptance();
    void settingsReport_data();
    void settingsReport();
    void dispatcher();
    void downloadSuccessHidesNotice();
    void upgradeReplies();
    void busyNoticeHasNoButtons();
    void openRefusesEmptyName();
    void openReportsDeviceError();
    void openEndsAnUnfinishedReception();
    void scanKeepsFixedDevice();
    void scansOnlyOnceWatchingAndOnChanges();
    void brokenLineStaysBounded_data();
    void brokenLineStaysBounded();

private:
    QComboBox *list = nullptr;
    SerialPort *port = nullptr;
    FakeUser *user = nullptr;
};

void TestSerialPort::init()
{
    user = new FakeUser;
    list = new QComboBox;
    port = new SerialPort(list, QStringLiteral("Quorvani"));
}

void TestSerialPort::cleanup()
{
    delete port;
    delete list;
    delete user;
}

void TestSerialPort::tableInBlocksIsJoined_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::newRow("one block") << TableStream::Size;
    QTest::newRow("blocks of 64") << 64;
    QTest::newRow("blocks of 4096") << 4096;
}

void TestSerialPort::tableInBlocksIsJoined()
{
    QFETCH(int, blockSize);
    // Each showdata emission is recorded with its record list as the first argument.
    QSignalSpy shown(port, &SerialPort::showdata);
    for (const QByteArray &block : blocksOf(streamWithRules(), blockSize))
        port->examineBlock(block);
    // There is exactly one emission whatever the block size, so the table is handed over only when
    // complete.
    QCOMPARE(shown.count(), 1);
    const auto records = shown.first().first().value<QList<QByteArray>>();
    QCOMPARE(records.size(), 3072);
    QCOMPARE(records.first(), QByteArray::fromHex("903C001C00000000"));
    QCOMPARE(records.last(), QByteArray::fromHex("AF7FFF3701323200"));
    // The end marker has taken the port out of reception.
    QVERIFY(!port->receivingTable());
}

void TestSerialPort::receptionStartsOnlyWithDownload()
{
    QSignalSpy shown(port, &SerialPort::showdata);
    const QList<QByteArray> blocks = blocksOf(streamWithRules(), 4096);
    // Starting at the second block skips the block with the download marker, so the rest of the
    // stream is never taken as a table.
    for (int i = 1; i < blocks.size(); ++i)
        port->examineBlock(blocks.at(i));
    QCOMPARE(shown.count(), 0);
}

void TestSerialPort::endMarkerBeforeRecordsGivesNothing()
{
    QSignalSpy shown(port, &SerialPort::showdata);
    // Marker and end arrive in one block with no records between them: nothing is emitted and
    // reception closes.
    port->examineBlock("download end of data");
    QCOMPARE(shown.count(), 0);
    QVERIFY(!port->receivingTable());
}

void TestSerialPort::endOutsideReceptionKeepsLastTable_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::newRow("setting end") << QByteArray("setting end");
    QTest::newRow("a second end marker") << QByteArray("end of data");
}

void TestSerialPort::endOutsideReceptionKeepsLastTable()
{
    QFETCH(QByteArray, block);
    QSignalSpy shown(port, &SerialPort::showdata);
    // A whole stream in one block yields one table; the block under test then arrives with no
    // reception open.
    port->examineBlock(streamWithRules());
    QCOMPARE(shown.count(), 1);
    user->boxes.clear();
    port->examineBlock(block);
    QCOMPARE(shown.count(), 1);
    // Neither a second table nor any message box follows the stray end.
    QVERIFY(user->boxes.isEmpty());
}

void TestSerialPort::okInsideTableIsNoAcceptance_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::newRow("one block") << TableStream::Size;
    QTest::newRow("blocks of 256") << 256;
}

void TestSerialPort::okInsideTableIsNoAcceptance()
{
    QFETCH(int, blockSize);
    // Controller 111 on DMX 108 puts the bytes "ok" into the record.
    QList<QByteArray> records(TableStream::RecordCount, QByteArray::fromHex("B06F6B1400000000"));
    QSignalSpy accepted(port, &SerialPort::sure_connect);
    QSignalSpy shown(port, &SerialPort::showdata);
    for (const QByteArray &block : blocksOf(TableStream::build(records), blockSize))
        port->examineBlock(block);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(accepted.count(), 0);
    // An "ok" counts only after sendHello, and the mid-table copies above did not use up that
    // chance.
    port->sendHello();
    port->examineBlock("ok");
    QCOMPARE(accepted.count(), 1);
}

void TestSerialPort::settingsReport_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("reports");
    QTest::addColumn<int>("breakTime");
    QTest::addColumn<int>("markAfterBreak");
    QTest::addColumn<int>("coefficient");
    // The header text is 15 bytes, followed by 4 padding bytes and 6 value bytes, 25 in all; the
    // "too short" row drops the last byte.
    const QByteArray report = "setting request" + QByteArray(4, '\0') + QByteArray::fromHex("03E800B40002");
    QTest::newRow("report") << report << 1 << 1000 << 180 << 2;
    QTest::newRow("too short") << report.left(24) << 0 << 7 << 7 << 7;
}

void TestSerialPort::settingsReport()
{
    QFETCH(QByteArray, block);
    QFETCH(int, reports);
    // All three fields start at 7, so the too-short row can show that a rejected report leaves
    // them untouched.
    port->breakTime = port->markAfterBreak = port->coefficientCode = 7;
    QSignalSpy reported(port, &SerialPort::rec_sucess);
    port->examineBlock(block);
    QCOMPARE(reported.count(), reports);
    QTEST(port->breakTime, "breakTime");
    QTEST(port->markAfterBreak, "markAfterBreak");
    QTEST(port->coefficientCode, "coefficient");
}

void TestSerialPort::dispatcher()
{
    QSignalSpy accepted(port, &SerialPort::sure_connect);
    port->examineBlock("ok");
    QCOMPARE(accepted.count(), 0); // only the answer to "hello" counts
    port->sendHello();
    // A reply split over two blocks still counts, so partial replies are held between blocks.
    port->examineBlock("o");
    port->examineBlock("k");
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(accepted.first().first().toBool(), true);
    // A second "ok" without a new hello is ignored.
    port->examineBlock("ok");
    QCOMPARE(accepted.count(), 1);
}

void TestSerialPort::downloadSuccessHidesNotice()
{
    port->busyNotice->show();
    port->examineBlock("download success");
    QVERIFY(!port->busyNotice->isVisible());
    // Only the Set that waits for it tells the user (the main window's device session).
    QVERIFY(user->boxes.isEmpty());
}

void TestSerialPort::upgradeReplies()
{
    QSignalSpy erased(port, &SerialPort::send_erase);
    QSignalSpy versions(port, &SerialPort::send_vesion);
    QSignalSpy models(port, &SerialPort::send_ZKQ);
    port->examineBlock("ERASE END");
    // The version reply comes after a three-byte prefix and ends in CRLF; the signal carries only
    // the text between them.
    port->examineBlock(QByteArray::fromHex("AACC06") + "V1.0.3\r\n");
    // The model reply keeps its "ZKQ-" prefix but loses the line end.
    port->examineBlock("ZKQ-1024\r\n");
    QCOMPARE(erased.count(), 1);
    QCOMPARE(erased.first().first().toBool(), true);
    QCOMPARE(versions.count(), 1);
    QCOMPARE(versions.first().first().toString(), QStringLiteral("V1.0.3"));
    QCOMPARE(models.count(), 1);
    QCOMPARE(models.first().first().toString(), QStringLiteral("ZKQ-1024"));
}

void TestSerialPort::busyNoticeHasNoButtons()
{
    QMessageBox *notice = port->busyNotice.get();
    QCOMPARE(notice->windowTitle(), QStringLiteral("Warning"));
    QCOMPARE(notice->icon(), QMessageBox::Information);
    QCOMPARE(notice->text(), QStringLiteral("Data is being sent..."));
    // With no parent the notice is a top-level window; with no buttons and no modality it leaves
    // no active modal widget.
    QVERIFY(!notice->parent());
    notice->show();
    QVERIFY(notice->buttons().isEmpty());
    QVERIFY(!notice->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    notice->hide();
}

void TestSerialPort::openRefusesEmptyName()
{
    // An empty name fails at once and shows exactly one box with the fixed title, text and a
    // single OK button.
    QVERIFY(!port->open(QString(), 115200));
    QVERIFY(!port->isOpen());
    QCOMPARE(user->boxes.size(), 1);
    QCOMPARE(user->boxes.first().title, QStringLiteral("ZKQ Tool"));
    QCOMPARE(user->boxes.first().text, QStringLiteral("port name error, please choose right com!"));
    QCOMPARE(user->boxes.first().buttons, QStringList{"OK"});
}

void TestSerialPort::openReportsDeviceError()
{
    // 1000 bytes of a stream leave a half-finished reception in the buffer.
    port->examineBlock(streamWithRules().left(1000));
    QCOMPARE(port->rxBuffer().size(), 1000);
    QVERIFY(!port->open(QStringLiteral("/nonexistent/ttyZKQ"), 115200));
    // A failed open still clears the receive buffer.
    QVERIFY(port->rxBuffer().isEmpty());
    QCOMPARE(user->texts(), QStringList{"Device error"});
    // The device error box has an empty title.
    QCOMPARE(user->boxes.first().title, QString());
}

void TestSerialPort::openEndsAnUnfinishedReception()
{
    // The link was closed in the middle of a table; the rest of it is still in the line.
    const QList<QByteArray> blocks = blocksOf(streamWithRules(), 4096);
    port->examineBlock(blocks.first());
    QVERIFY(port->receivingTable());
    // The open fails, yet it still ends the unfinished reception.
    QVERIFY(!port->open(QStringLiteral("/nonexistent/ttyZKQ"), 115200));

    QSignalSpy shown(port, &SerialPort::showdata);
    QSignalSpy accepted(port, &SerialPort::sure_connect);
    for (int i = 1; i < blocks.size(); ++i)
        port->examineBlock(blocks.at(i));
    // The rest of the old table is not taken as a table, and the link still accepts the answer to
    // a new hello.
    QCOMPARE(shown.count(), 0);
    port->sendHello();
    port->examineBlock("ok");
    QCOMPARE(accepted.count(), 1);
}

void TestSerialPort::scanKeepsFixedDevice()
{
    // A fixed device stays in the list across scans, while the stale scanned entry is removed.
    port->addFixedDevice(QStringLiteral("Quorvani ZKQ-1024 (simulated)"), QStringLiteral("/dev/pts/99"));
    list->addItem(QStringLiteral("Quorvani gone"), QStringLiteral("ttyACM9"));
    port->startWatching(false);
    QCOMPARE(list->findText(QStringLiteral("Quorvani gone")), -1);
    const int index = list->findText(QStringLiteral("Quorvani ZKQ-1024 (simulated)"));
    QVERIFY(index >= 0);
    QCOMPARE(list->itemData(index).toString(), QStringLiteral("/dev/pts/99"));
    // Once watching has started, the scan timer is running with a 2000 ms interval.
    QCOMPARE(port->scanTimer->interval(), 2000);
    QVERIFY(port->scanTimer->isActive());
}

// Construction costs start-up nothing it can leave for later: no scan, no notice; once
// watching, the list follows each change the watch reports.
void TestSerialPort::scansOnlyOnceWatchingAndOnChanges()
{
    QComboBox devices;
    devices.addItem(QStringLiteral("Quorvani gone"), QStringLiteral("ttyACM9"));
    SerialPort fresh(&devices, QStringLiteral("Quorvani"));
    // Construction neither rescans the list, builds the notice nor chooses a watch source.
    QCOMPARE(devices.count(), 1);
    QVERIFY(!fresh.busyNotice.isBuilt());
    QCOMPARE(fresh.deviceWatch()->source(), DeviceWatch::Source::None);

    fresh.startWatching();
    // startWatching scans once, which drops the stale entry.
    QCOMPARE(devices.count(), 0);
    QCOMPARE(fresh.deviceWatch()->source(), DeviceWatch::notificationsAvailable() ? DeviceWatch::Source::Notifications
                                                                                   : DeviceWatch::Source::Polling);
    // The port's scan timer is the watch's own poll timer.
    QCOMPARE(fresh.scanTimer, fresh.deviceWatch()->pollTimer());

    devices.addItem(QStringLiteral("Quorvani gone"), QStringLiteral("ttyACM9"));
    // Emitting changed by hand triggers a rescan, which removes the re-added stale entry.
    Q_EMIT fresh.deviceWatch()->changed();
    QCOMPARE(devices.count(), 0);
    // The link's end of a Set hides a notice only if there is one.
    fresh.examineBlock("download success");
    QVERIFY(!fresh.busyNotice.isBuilt());
}

void TestSerialPort::brokenLineStaysBounded_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make every run reproducible.
    for (const quint32 seed : {1u, 7u, 42u, 2024u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Whatever the line brings, the link holds no more than one reception's worth of bytes,
// hands out only records of at most 8 bytes, and reads a sound table afterwards.
void TestSerialPort::brokenLineStaysBounded()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QByteArray stream = streamWithRules();
    QSignalSpy shown(port, &SerialPort::showdata);
    bool quiet = false;
    for (int i = 0; i < 300; ++i) {
        // Runs of quiet blocks let a reception that never ends grow, if it can.
        if (random.bounded(10) == 0)
            quiet = !quiet;
        const QByteArray block = randomBlock(random, stream, quiet);
        port->examineBlock(block);
        // The receiver may hold at most one full stream plus the block it was just given.
        QVERIFY(port->receiver()->heldBytes() <= TableStream::Size + block.size());
        for (const QList<QVariant> &emitted : std::as_const(shown)) {
            for (const QByteArray &record : emitted.first().value<QList<QByteArray>>())
                QVERIFY(record.size() <= 8);
        }
        // Clearing the spy limits each check to what the latest block emitted.
        shown.clear();
    }

    // A reply cut off by the noise is forgotten after a silence.
    const qint64 later = port->now() + BoxReceiver::TimeOuts::StreamGap;
    port->setClock([later] { return later; });
    port->checkTimeOuts();
    // A clean stream in 1000-byte blocks must then give exactly one complete table.
    for (const QByteArray &block : blocksOf(stream, 1000))
        port->examineBlock(block);
    QCOMPARE(shown.count(), 1);
    const auto records = shown.first().first().value<QList<QByteArray>>();
    QCOMPARE(records.size(), 3072);
    QCOMPARE(records.first(), QByteArray::fromHex("903C001C00000000"));
    QCOMPARE(records.last(), QByteArray::fromHex("AF7FFF3701323200"));
}

QTEST_MAIN(TestSerialPort)
#include "tst_serialport.moc"
