// Rows lit by matching messages, stepped frame by frame with the test's clock.
#include "rowflash.h"

#include <QtTest>

class TestRowFlash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lightsAtTheNextFrameAndGoesOut();
    void floodRepaintsAtMostOncePerFrame();
};

void TestRowFlash::lightsAtTheNextFrameAndGoesOut()
{
    RowFlash flash;
    QCOMPARE(flash.nextFrame(), -1);
    flash.light({4, 7}, 1000);
    // Nothing shows before the frame.
    QVERIFY(!flash.isLit(4));
    QCOMPARE(flash.nextFrame(), 1000);
    QList<int> changed;
    QVERIFY(flash.frame(1000, &changed));
    std::sort(changed.begin(), changed.end());
    QCOMPARE(changed, (QList<int>{4, 7}));
    QVERIFY(flash.isLit(4));
    QVERIFY(flash.isLit(7));
    QVERIFY(!flash.isLit(5));
    // Row 7 again 100 ms later: it stays lit longer, which needs no repaint now.
    flash.light({7}, 1100);
    QCOMPARE(flash.nextFrame(), 1000 + RowFlash::LitMs);
    QVERIFY(!flash.frame(1000 + RowFlash::LitMs - 1));
    QVERIFY(flash.isLit(4));
    QVERIFY(flash.frame(1000 + RowFlash::LitMs, &changed));
    // Only the row that went out needs painting again.
    QCOMPARE(changed, QList<int>{4});
    QVERIFY(!flash.isLit(4));
    QVERIFY(flash.isLit(7));
    QCOMPARE(flash.nextFrame(), 1100 + RowFlash::LitMs);
    QVERIFY(flash.frame(1100 + RowFlash::LitMs));
    QVERIFY(!flash.isLit(7));
    QVERIFY(flash.isIdle());
    QCOMPARE(flash.nextFrame(), -1);
    // Negative rows (no rule) never light.
    flash.light({-1}, 2000);
    QCOMPARE(flash.nextFrame(), -1);
}

void TestRowFlash::floodRepaintsAtMostOncePerFrame()
{
    RowFlash flash;
    // 10 messages a ms for 2 s over 5000 rows (each new one lights up, earlier ones go out),
    // the frame asked for when it is due, as a window's timer would.
    int repaints = 0;
    qint64 last = -1000;
    qint64 armed = -1;
    for (int i = 0; i < 20000; ++i) {
        const qint64 now = i / 10;
        flash.light({i % 5000}, now);
        if (armed < 0)
            armed = flash.nextFrame();
        if (armed >= 0 && armed <= now) {
            if (flash.frame(now)) {
                QVERIFY2(now - last >= FramePacer::FrameMs, qPrintable(QStringLiteral("at %1 ms").arg(now)));
                last = now;
                ++repaints;
            }
            armed = flash.nextFrame();
        }
    }
    QVERIFY(repaints <= 2000 / FramePacer::FrameMs + 1);
    QVERIFY(repaints > 2000 / FramePacer::FrameMs / 2);
    // The last message shows at the next frame.
    const qint64 due = flash.nextFrame();
    QVERIFY(due >= 1999 && due <= 1999 + FramePacer::FrameMs);
    QVERIFY(flash.frame(due));
    QVERIFY(flash.isLit(19999 % 5000));
    // Silence: everything goes out, then nothing is due.
    for (qint64 t = 2000; t <= 2000 + RowFlash::LitMs + FramePacer::FrameMs; ++t) {
        if (flash.nextFrame() >= 0 && flash.nextFrame() <= t)
            flash.frame(t);
    }
    QVERIFY(flash.isIdle());
    QCOMPARE(flash.nextFrame(), -1);
}

QTEST_APPLESS_MAIN(TestRowFlash)
#include "tst_rowflash.moc"
