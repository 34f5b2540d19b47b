// The firmware transfer, tick by tick: loading, the erase handshake, chunks, progress, end.
#include "firmwareinfo.h"
#include "upgradetransfer.h"

#include <QTest>

namespace {

// Gives each byte a value tied to its position, so a chunk that is skipped, repeated or out of
// order breaks the comparison. The i / 256 term shifts each 256-byte block: byte 0 is 0, while
// byte 256 is 1793, which wraps to 1, so the blocks do not repeat.
QByteArray image(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 256);
    return bytes;
}

// A transfer whose erase the box has reported, started at time 0.
void startReady(UpgradeTransfer &transfer, const QByteArray &bytes)
{
    // With false as the second argument, unlike the true in downloadStartsOnItsEraseReport, the
    // erase report below returns false but still lets canStart succeed. Start then sets the pace
    // clock at time 0.
    QCOMPARE(transfer.load(bytes, false), UpgradeTransfer::Load::Accepted);
    transfer.eraseSent();
    QVERIFY(!transfer.eraseReported());
    QVERIFY(transfer.canStart());
    transfer.start(0);
}

} // namespace

class TestUpgradeTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeImageInChunks_data();
    void wholeImageInChunks();
    void progress_data();
    void progress();
    void shortWritesResendTheRest();
    void failedWriteEndsTheTransfer();
    void refusedImages_data();
    void refusedImages();
    void loadWhileRunningKeepsTheImage();
    void downloadStartsOnItsEraseReport();
    void upgradeNeedsThisImagesErase();
    void secondStartWhileRunning();
    void forgottenBoxStreamsNothing_data();
    void forgottenBoxStreamsNothing();
    void pace();
};

void TestUpgradeTransfer::wholeImageInChunks_data()
{
    QTest::addColumn<int>("size");
    // The sizes sit around one 64-byte chunk (63, 64, 65) and around 50 chunks (3200 exact, 3201
    // with a one-byte last chunk), plus a single byte and a large image.
    for (int size : {1, 63, 64, 65, 3200, 3201, 65536})
        QTest::addRow("%d bytes", size) << size;
}

void TestUpgradeTransfer::wholeImageInChunks()
{
    QFETCH(int, size);
    UpgradeTransfer transfer;
    const QByteArray bytes = image(size);
    startReady(transfer, bytes);
    QByteArray written;
    int steps = 0;
    UpgradeTransfer::Step step = UpgradeTransfer::Step::Sent;
    while (step == UpgradeTransfer::Step::Sent) {
        step = transfer.step([&](const QByteArray &chunk) {
            // QVERIFY returns from the function it sits in, and that function must return void.
            // The inner lambda lets the check run inside a writer that returns qint64, recording a
            // failure without leaving the loop.
            [&] { QVERIFY(chunk.size() <= UpgradeTransfer::ChunkSize); }();
            written += chunk;
            return qint64(chunk.size());
        });
        ++steps;
    }
    // Every transfer whose bytes all went out ends as finished, small images and large last
    // chunks included.
    QCOMPARE(step, UpgradeTransfer::Step::Finished);
    // One step per started 64-byte chunk: 65 bytes take 2 steps and 3201 bytes take 51.
    QCOMPARE(steps, (size + 63) / 64);
    QCOMPARE(written, bytes);
    // After finishing, progress goes back to 0 and any further step reports Idle.
    QCOMPARE(transfer.progress(), 0);
    QVERIFY(!transfer.running());
    QCOMPARE(transfer.step([](const QByteArray &) { return qint64(0); }), UpgradeTransfer::Step::Idle);
}

void TestUpgradeTransfer::progress_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("progress");
    QTest::newRow("half") << 128 * 2 << 2 << 50;
    QTest::newRow("truncated") << 192 << 1 << 33;
    // Progress is whole percent, truncated: one chunk of 192 bytes is 33.3, shown as 33. 49 chunks
    // of 3200 bytes are exactly 98 and stay 98. 50 chunks of 3201 bytes are 3200 of 3201, just
    // under 100, and must show 100.
    QTest::newRow("98 < x < 100 shows 100") << 3201 << 50 << 100;
    QTest::newRow("exactly 98 stays") << 3200 << 49 << 98;
    QTest::newRow("start") << 3200 << 0 << 0;
}

void TestUpgradeTransfer::progress()
{
    QFETCH(int, size);
    QFETCH(int, steps);
    UpgradeTransfer transfer;
    startReady(transfer, image(size));
    for (int i = 0; i < steps; ++i)
        QCOMPARE(transfer.step([](const QByteArray &chunk) { return qint64(chunk.size()); }), UpgradeTransfer::Step::Sent);
    QTEST(transfer.progress(), "progress");
}

void TestUpgradeTransfer::shortWritesResendTheRest()
{
    UpgradeTransfer transfer;
    const QByteArray bytes = image(300);
    startReady(transfer, bytes);
    QByteArray written;
    // The writer takes at most 10 bytes of each chunk. The equality below holds only if the next
    // step offers the bytes not taken, starting exactly where the last write stopped.
    while (transfer.step([&](const QByteArray &chunk) {
        written += chunk.left(10);
        return qint64(qMin<qsizetype>(10, chunk.size()));
    }) == UpgradeTransfer::Step::Sent) {
    }
    QCOMPARE(written, bytes);
}

void TestUpgradeTransfer::failedWriteEndsTheTransfer()
{
    UpgradeTransfer transfer;
    startReady(transfer, image(1000));
    int writes = 0;
    // Counts every write and fails the third with -1. 1000 bytes need 16 chunks, so the failure
    // comes in the middle of the image.
    const auto failThird = [&](const QByteArray &chunk) { return ++writes == 3 ? qint64(-1) : qint64(chunk.size()); };
    QCOMPARE(transfer.step(failThird), UpgradeTransfer::Step::Sent);
    QCOMPARE(transfer.step(failThird), UpgradeTransfer::Step::Sent);
    QCOMPARE(transfer.step(failThird), UpgradeTransfer::Step::Failed);
    // The chain stops, and the half-written flash needs a new erase before any new start.
    QCOMPARE(transfer.step(failThird), UpgradeTransfer::Step::Idle);
    // Still 3, so the writer was not called again after the failure.
    QCOMPARE(writes, 3);
    QVERIFY(!transfer.running());
    QVERIFY(!transfer.canStart());
    QCOMPARE(transfer.progress(), 0);
}

void TestUpgradeTransfer::refusedImages_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<UpgradeTransfer::Load>("result");
    QTest::newRow("empty") << 0 << UpgradeTransfer::Load::Empty;
    QTest::newRow("too large") << int(FirmwareInfo::MaxImageSize) + 1 << UpgradeTransfer::Load::TooLarge;
    QTest::newRow("largest") << int(FirmwareInfo::MaxImageSize) << UpgradeTransfer::Load::Accepted;
}

void TestUpgradeTransfer::refusedImages()
{
    QFETCH(int, size);
    QFETCH(UpgradeTransfer::Load, result);
    UpgradeTransfer transfer;
    QCOMPARE(transfer.load(QByteArray(size, 'x'), true), result);
    // A refused image is not kept. With nothing loaded, the next erase report returns false even
    // though true was passed to load.
    QCOMPARE(transfer.firmwareImage.size(), result == UpgradeTransfer::Load::Accepted ? size : 0);
    transfer.eraseSent();
    QCOMPARE(transfer.eraseReported(), result == UpgradeTransfer::Load::Accepted);
}

void TestUpgradeTransfer::loadWhileRunningKeepsTheImage()
{
    UpgradeTransfer transfer;
    const QByteArray bytes = image(200);
    startReady(transfer, bytes);
    // Busy leaves everything as it was. The image is unchanged, the transfer still runs, and a
    // following erase report returns false.
    QCOMPARE(transfer.load(image(100), true), UpgradeTransfer::Load::Busy);
    transfer.eraseSent();
    QVERIFY(!transfer.eraseReported());
    QCOMPARE(transfer.firmwareImage, bytes);
    QVERIFY(transfer.running());
}

void TestUpgradeTransfer::downloadStartsOnItsEraseReport()
{
    UpgradeTransfer transfer;
    QCOMPARE(transfer.load(image(100), true), UpgradeTransfer::Load::Accepted);
    QVERIFY(transfer.autoUpgrade);
    // A report that comes before the erase went out is about some earlier erase.
    QVERIFY(!transfer.eraseReported());
    transfer.eraseSent();
    // This is the first report after eraseSent, with true passed to load. It returns true, clears
    // autoUpgrade and sets eraseFinished.
    QVERIFY(transfer.eraseReported());
    QVERIFY(!transfer.autoUpgrade);
    QVERIFY(transfer.eraseFinished);
}

void TestUpgradeTransfer::upgradeNeedsThisImagesErase()
{
    UpgradeTransfer transfer;
    startReady(transfer, image(64));
    // 64 bytes fit in one chunk, so the first step already finishes.
    QCOMPARE(transfer.step([](const QByteArray &chunk) { return qint64(chunk.size()); }), UpgradeTransfer::Step::Finished);
    // After one upgrade, neither the old image nor a new one whose erase was never sent
    // (a same-version file) or not yet reported may stream.
    QVERIFY(!transfer.canStart());
    QCOMPARE(transfer.load(image(64), false), UpgradeTransfer::Load::Accepted);
    QVERIFY(!transfer.canStart());
    QVERIFY(!transfer.eraseReported());
    QVERIFY(!transfer.canStart());
    transfer.eraseSent();
    QVERIFY(!transfer.canStart());
    // The report returns false because load got false, yet it is this report that lets canStart
    // succeed.
    QVERIFY(!transfer.eraseReported());
    QVERIFY(transfer.canStart());
}

void TestUpgradeTransfer::secondStartWhileRunning()
{
    UpgradeTransfer transfer;
    startReady(transfer, image(500));
    transfer.step([](const QByteArray &chunk) { return qint64(chunk.size()); });
    QVERIFY(!transfer.canStart());
    // Nor does letting go of the box cut a running transfer short.
    transfer.forget();
    QVERIFY(transfer.running());
    // bytesSent still counts the single 64-byte chunk sent before forget.
    QCOMPARE(transfer.bytesSent, 64);
}

void TestUpgradeTransfer::forgottenBoxStreamsNothing_data()
{
    QTest::addColumn<bool>("reportedBefore");
    QTest::newRow("erase pending") << false;
    QTest::newRow("erase reported") << true;
}

void TestUpgradeTransfer::forgottenBoxStreamsNothing()
{
    QFETCH(bool, reportedBefore);
    UpgradeTransfer transfer;
    QCOMPARE(transfer.load(image(100), true), UpgradeTransfer::Load::Accepted);
    transfer.eraseSent();
    // An erase is pending between eraseSent and forget. In the second row its report has already
    // returned true, and forget must undo that as well.
    QVERIFY(transfer.erasePending());
    if (reportedBefore)
        QVERIFY(transfer.eraseReported());
    // The box was let go: a report that comes later, or Upgrade, sends nothing.
    transfer.forget();
    QVERIFY(!transfer.erasePending());
    QVERIFY(!transfer.eraseReported());
    QVERIFY(!transfer.canStart());
    // forget also drops the loaded image, so nothing is left to stream.
    QVERIFY(transfer.firmwareImage.isEmpty());
}

void TestUpgradeTransfer::pace()
{
    UpgradeTransfer transfer;
    QCOMPARE(transfer.load(image(1000), false), UpgradeTransfer::Load::Accepted);
    transfer.eraseSent();
    transfer.eraseReported();
    // Started at 1000, the delays below show one step due every 10: after step k the next step is
    // due at 1000 + 10k.
    transfer.start(1000);
    const auto all = [](const QByteArray &chunk) { return qint64(chunk.size()); };
    transfer.step(all);
    // After the first step the next is due at 1010, which is 7 away at 1003.
    QCOMPARE(transfer.delayToNextStep(1003), 7);
    transfer.step(all);
    // A late tick is followed by a shorter wait, a later one by none until the pace is met.
    QCOMPARE(transfer.delayToNextStep(1014), 6);
    // The 1020 deadline has passed at 1025, so there is no wait.
    QCOMPARE(transfer.delayToNextStep(1025), 0);
    QCOMPARE(transfer.delayToNextStep(1020 + UpgradeTransfer::MaxCatchUp * 10), 0);
    transfer.step(all);
    QCOMPARE(transfer.delayToNextStep(1020 + UpgradeTransfer::MaxCatchUp * 10), 0);
    // After a long stall the pace starts again instead of bursting to catch up.
    QCOMPARE(transfer.delayToNextStep(1200), 0);
    transfer.step(all);
    // Four steps are done, so the old schedule would have put the next at 1040. A delay of 9 at
    // 1201 puts it at 1210, one interval after the stall ended.
    QCOMPARE(transfer.delayToNextStep(1201), 9);
}

// No application object is created. Nothing here needs an event loop, because time is passed in as
// plain numbers.
QTEST_APPLESS_MAIN(TestUpgradeTransfer)
#include "tst_upgradetransfer.moc"
