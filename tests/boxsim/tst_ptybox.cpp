/*
 * Drives the simulated box through a real serial port opened on its pseudo-terminal, the way the
 * host program would. Each test gets a freshly started PtyBox from init, which cleanup deletes. A
 * Host wraps a QSerialPort that stores each readyRead result as its own block, so tests can check
 * both the joined bytes and where the output was split. Tests set the box's behaviour first
 * (pacing, cuts, a stop point, silence, upgrade mode, stored records) and only then open the host.
 * They then send commands and wait for replies or for the box's signals.
 */
#include "ptybox.h"
#include "rulerecord.h"
#include "tablestream.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds RecordCount records of eight bytes each, with fields that vary with the index k. Because
// one field is k & 0xFF, adjacent records always differ, so a dropped or misplaced record changes
// the stream. The last two bytes of every record are zero.
QByteArray sampleRecords()
{
    QByteArray records;
    for (int k = 0; k < TableStream::RecordCount; ++k) {
        const char record[] = {char(0x90 + k % 16), char(k % 128), char(k & 0xFF), char(0x14 | ((k % 1024) >> 8)),
                               char(k % 256), char(k % 51), 0, 0};
        records += QByteArray(record, sizeof record);
    }
    return records;
}

// Cuts a flat record buffer into RuleRecord::Size slices and lets TableStream::build frame them,
// giving the exact bytes the box should send for those records.
QByteArray streamOf(const QByteArray &records)
{
    QByteArrayList list;
    for (qsizetype pos = 0; pos < records.size(); pos += RuleRecord::Size)
        list << records.mid(pos, RuleRecord::Size);
    return TableStream::build(list);
}

// The program's side of the line: a serial port on the box's pty that keeps every block it reads.
class Host
{
public:
    // Only points the port at the box's pty and sets its speed; nothing is opened until open().
    explicit Host(const PtyBox &box)
    {
        port.setPortName(box.portName());
        port.setBaudRate(QSerialPort::Baud115200);
        // Each readAll() becomes a separate block, which is what the tests that count blocks and
        // block ends rely on.
        QObject::connect(&port, &QSerialPort::readyRead, &port, [this] { blocks << port.readAll(); });
    }
    bool open() { return port.open(QIODevice::ReadWrite); }
    // Joining the blocks gives every byte read so far, in arrival order.
    QByteArray received() const { return blocks.join(); }
    void send(const QByteArray &bytes)
    {
        port.write(bytes);
        // flush hands the buffered bytes to the pty now rather than on a later pass of the event
        // loop.
        port.flush();
    }

    QSerialPort port;
    QByteArrayList blocks;
};

} // namespace

class TestPtyBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void helloOk();
    void tableReadArrivesInBlocks_data();
    void tableReadArrivesInBlocks();
    void tableWriteIsStored();
    void settingIsApplied();
    void silentBoxConsumesInput();
    void upgradeBytesPassUnchanged();
    void portSurvivesHostReopen();
    void unplugMakesThePortFail();
    void outputIsCutWhereAsked_data();
    void outputIsCutWhereAsked();
    void stopAfterFallsSilent();

private:
    PtyBox *box = nullptr;
};

// A new box per test keeps pacing, cuts, silence and records from leaking between tests; its port
// name must be a /dev path that QSerialPort can open.
void TestPtyBox::init()
{
    box = new PtyBox;
    QVERIFY(box->start());
    QVERIFY(box->portName().startsWith(QLatin1String("/dev/")));
}

void TestPtyBox::cleanup()
{
    delete box;
    box = nullptr;
}

void TestPtyBox::helloOk()
{
    Host host(*box);
    QVERIFY2(host.open(), qPrintable(host.port.errorString()));
    QSignalSpy received(box, &PtyBox::received);
    host.send("hello");
    // QTRY_COMPARE spins the event loop, so both the box and the host's readyRead handler get to
    // run.
    QTRY_COMPARE(host.received(), QByteArray("ok"));
    QCOMPARE(received.first().first().toByteArray(), QByteArray("hello"));
}

void TestPtyBox::tableReadArrivesInBlocks_data()
{
    QTest::addColumn<bool>("paced");
    QTest::newRow("at once") << false;
    QTest::newRow("paced") << true;
}

void TestPtyBox::tableReadArrivesInBlocks()
{
    QFETCH(bool, paced);
    // Pacing is set before the host opens, so the whole answer is sent in the chosen mode.
    box->setPaced(paced);
    box->protocol().setRecords(sampleRecords());
    Host host(*box);
    QVERIFY2(host.open(), qPrintable(host.port.errorString()));
    host.send("upload request");
    // The 10 second limit leaves room for paced output of all TableStream::Size bytes.
    QTRY_COMPARE_WITH_TIMEOUT(host.received().size(), qsizetype(TableStream::Size), 10000);
    QCOMPARE(host.received(), streamOf(sampleRecords()));
    // More than one block shows the stream did not arrive as one write.
    QVERIFY(host.blocks.size() > 1);
    QVERIFY(host.blocks.first().contains("download"));
    // The program recognises the end of a table by a block that holds the whole marker.
    QVERIFY(host.blocks.last().contains(TableStream::EndText));
}

void TestPtyBox::outputIsCutWhereAsked_data()
{
    QTest::addColumn<QList<qsizetype>>("cuts");
    QTest::addColumn<quint32>("seed");
    // A cut is a stream offset where the box must end one write, so the host sees a block boundary
    // exactly there.
    QTest::newRow("inside the end marker") << QList<qsizetype>{100, 24836} << 0u;
    QTest::newRow("random") << QList<qsizetype>{} << 5u;
}

void TestPtyBox::outputIsCutWhereAsked()
{
    QFETCH(QList<qsizetype>, cuts);
    QFETCH(quint32, seed);
    box->protocol().setRecords(sampleRecords());
    box->setCuts(cuts);
    // A seed of 0 means fixed cuts only; a nonzero seed adds random cuts, with 3000 as the second
    // argument.
    if (seed)
        box->setRandomCuts(seed, 3000);
    Host host(*box);
    QVERIFY2(host.open(), qPrintable(host.port.errorString()));
    host.send("upload request");
    QTRY_COMPARE_WITH_TIMEOUT(host.received().size(), qsizetype(TableStream::Size), 10000);
    QCOMPARE(host.received(), streamOf(sampleRecords()));
    // ends holds the running total after each block, which is the stream offset where that block
    // ends; for example, blocks of 100 and 50 bytes give ends of 100 and 150.
    QList<qsizetype> ends;
    qsizetype total = 0;
    for (const QByteArray &block : std::as_const(host.blocks))
        ends << (total += block.size());
    for (const qsizetype cut : std::as_const(cuts))
        QVERIFY2(ends.contains(cut), qPrintable(QString::number(cut)));
    if (seed)
        QVERIFY(host.blocks.size() >= TableStream::Size / 3000);
}

void TestPtyBox::stopAfterFallsSilent()
{
    box->protocol().setRecords(sampleRecords());
    // After 20000 bytes of the stream the box falls silent, so the later hello must draw no reply.
    box->setStopAfter(20000);
    Host host(*box);
    QVERIFY2(host.open(), qPrintable(host.port.errorString()));
    QSignalSpy received(box, &PtyBox::received);
    host.send("upload request");
    QTRY_COMPARE_WITH_TIMEOUT(host.received().size(), qsizetype(20000), 10000);
    host.send("hello");
    // Waits until the box has read both commands before checking for a reply.
    QTRY_COMPARE(received.size(), 2);
    // The box answers within its handling of the bytes: a reply would be queued or already
    // on the line, where a read that does not wait finds it.
    QCOMPARE(box->pendingOutput(), 0);
    host.port.waitForReadyRead(0);
    // Only the first 20000 bytes of the expected stream may have arrived.
    QCOMPARE(host.received(), streamOf(sampleRecords()).left(20000));
}

void TestPtyBox::tableWriteIsStored()
{
    Host host(*box);
    QVERIFY2(host.open(), qPrintable(host.port.errorString()));
    QSignalSpy stored(box, &PtyBox::tableStored);
    const QByteArray stream = streamOf(sampleRecords());
    // 256-byte writes make the box reassemble a table that reaches it in pieces.
    for (qsizetype pos = 0; pos < stream.size(); pos += 256)
        host.send(stream.mid(pos, 256));
    QVERIFY(stored.wait());
    QCOMPARE(box->protocol().records(), sampleRecords());
    QTRY_COMPARE(host.received(), QByteArray("download success"));
}

void TestPtyBox::settingIsApplied()
{
    Host host(*box);
    QVERIFY2(host.open(), qPrintable(host.port.errorString()));
    QSignalSpy applied(box, &PtyBox::settingApplied);
    // The setting is sent as a data command and then a separate end command; settingApplied must
    // then report the two integers 2 and 490.
    host.send("settingdata" + QByteArray::fromHex("000200EB01EA"));
    host.send("setting end");
    QVERIFY(applied.wait());
    QCOMPARE(applied.first(), (QVariantList{2, 490}));
    host.send("setting request");
    QTRY_VERIFY(host.received().contains("setting end"));
    // The reply holds the value as a big-endian 16-bit number at byte offsets 21 and 22; a high
    // byte of 1 and a low byte of 234 give 256 + 234 = 490.
    QCOMPARE(quint8(host.received().at(21)) << 8 | quint8(host.received().at(22)), 490);
}

void TestPtyBox::silentBoxConsumesInput()
{
    Host host(*box);
    QVERIFY2(host.open(), qPrintable(host.port.errorString()));
    QSignalSpy received(box, &PtyBox::received);
    // Silence is switched on after the spy exists, so the first hello is counted but gets no
    // answer.
    box->setSilent(true);
    host.send("hello");
    QVERIFY(received.wait());
    box->setSilent(false);
    host.send("hello");
    QTRY_COMPARE(received.size(), 2);
    // Only the second hello was answered.
    QTRY_COMPARE(host.received(), QByteArray("ok"));
}

void TestPtyBox::upgradeBytesPassUnchanged()
{
    box->protocol().setUpgradeMode(true);
    Host host(*box);
    QVERIFY2(host.open(), qPrintable(host.port.errorString()));
    // fromHex skips the space, so this is five command bytes followed by CR LF.
    host.send(QByteArray::fromHex("AACC020003 0D0A"));
    QTRY_COMPARE(host.received(), QByteArray("\xAA\xCC\x06V1.0.3\r\n"));

    QByteArray image;
    // 1024 bytes that hold every byte value four times.
    for (int i = 0; i < 4 * 256; ++i)
        image += char(i); // CR, LF, XON, XOFF, NUL and the rest must all arrive as sent
    QSignalSpy chunks(box, &PtyBox::imageChunk);
    host.send(QByteArray::fromHex("AACC020002 0D0A"));
    QTRY_VERIFY(host.received().contains("ERASE END"));
    for (qsizetype pos = 0; pos < image.size(); pos += 64)
        host.send(image.mid(pos, 64));
    QTRY_COMPARE(box->protocol().receivedImage().size(), image.size());
    QCOMPARE(box->protocol().receivedImage(), image);
    // The last imageChunk's first argument must equal the whole 1024 bytes, not the 64 bytes of
    // the final write.
    QCOMPARE(chunks.last().first().toInt(), int(image.size()));
}

void TestPtyBox::portSurvivesHostReopen()
{
    {
        // The first Host's port closes when this scope ends; the box must keep its pty open to a
        // second open on the same name.
        Host first(*box);
        QVERIFY2(first.open(), qPrintable(first.port.errorString()));
        first.send("hello");
        QTRY_COMPARE(first.received(), QByteArray("ok"));
    }
    Host second(*box);
    QVERIFY2(second.open(), qPrintable(second.port.errorString()));
    second.send("hello");
    QTRY_COMPARE(second.received(), QByteArray("ok"));
}

void TestPtyBox::unplugMakesThePortFail()
{
    Host host(*box);
    QVERIFY2(host.open(), qPrintable(host.port.errorString()));
    QList<QSerialPort::SerialPortError> errors;
    // A hung-up port keeps reporting its error until it is closed, as a program does.
    QObject::connect(&host.port, &QSerialPort::errorOccurred, &host.port,
                     [&](QSerialPort::SerialPortError error) {
                         // A NoError report is ignored, so only real failures are recorded.
                         if (error == QSerialPort::NoError)
                             return;
                         errors << error;
                         host.port.close();
                     });
    // Unplugging must make the host's port fail; the handler above then closes it.
    box->unplug();
    QTRY_VERIFY(!host.port.isOpen());
    // The first error reported may be either a read error or a resource error.
    QVERIFY2(errors.first() == QSerialPort::ReadError || errors.first() == QSerialPort::ResourceError,
             QByteArray::number(errors.first()));
}

QTEST_GUILESS_MAIN(TestPtyBox)
#include "tst_ptybox.moc"
