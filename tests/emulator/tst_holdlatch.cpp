// The Hold latch of a keyboard: presses and releases as a sequence of sent values.
#include "holdlatch.h"

#include <QTest>

// Each test drives a fresh HoldLatch on one note and checks the value returned by every press and
// release, then whether the note is left latched.
class TestHoldLatch : public QObject
{
    Q_OBJECT

private slots:
    void sequence_data();
    void sequence();
    void clearReturnsLatchedNotes();
};

// Each row gives steps on note 60, the value each call should return in order, and whether note 60
// ends latched.
void TestHoldLatch::sequence_data()
{
    // Steps: positive v = press with velocity v, 0 = press with velocity 0, -1 = release.
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QList<int>>("sent");
    QTest::addColumn<bool>("latchedAfter");
    QTest::newRow("first press latches with its velocity") << QList<int>{90} << QList<int>{90} << true;
    QTest::newRow("press with 0 sends 127") << QList<int>{0} << QList<int>{127} << true;
    QTest::newRow("second press unlatches") << QList<int>{90, 80} << QList<int>{90, 0} << false;
    QTest::newRow("click: press then release") << QList<int>{90, -1} << QList<int>{90, 0} << false;
    QTest::newRow("two clicks") << QList<int>{90, -1, 70, -1} << QList<int>{90, 0, 70, 0} << false;
    // With nothing stored yet, a release latches the note and sends 127, the same value as a press
    // with velocity 0.
    QTest::newRow("release first uses 127") << QList<int>{-1} << QList<int>{127} << true;
    // The second press unlatches and sends 0, yet it stores 61. The release then latches again and
    // sends that stored 61, not the first 60.
    QTest::newRow("release reuses the stored velocity") << QList<int>{60, 61, -1} << QList<int>{60, 0, 61} << true;
}

void TestHoldLatch::sequence()
{
    QFETCH(QList<int>, steps);
    HoldLatch latch;
    QList<int> sent;
    // A negative step calls release and any other step calls press. Each returned value is
    // collected in order for comparison with the "sent" column.
    for (int step : steps)
        sent << (step < 0 ? latch.release(60) : latch.press(60, step));
    QTEST(sent, "sent");
    QTEST(latch.isLatched(60), "latchedAfter");
    // Only note 60 is touched, so note 61 must stay unlatched; latching is kept per note.
    QVERIFY(!latch.isLatched(61));
}

void TestHoldLatch::clearReturnsLatchedNotes()
{
    HoldLatch latch;
    latch.press(64, 100);
    latch.press(12, 50);
    latch.press(70, 50);
    latch.press(70, 50);
    // Note 128 lies past the 0 to 127 range and release(-1) lies below it. Both return -1 and
    // latch nothing.
    QCOMPARE(latch.press(128, 10), -1);
    QCOMPARE(latch.release(-1), -1);
    // Notes 64 and 12 stay latched, and note 70 was pressed twice, so it is unlatched again. Clear
    // returns the latched notes in ascending order, {12, 64}, not in press order.
    QCOMPARE(latch.clear(), (QList<int>{12, 64}));
    QVERIFY(!latch.isLatched(64));
    // Clear unlatches what it returns, so a second clear finds nothing.
    QVERIFY(latch.clear().isEmpty());
    // The stored velocity stays: a release latches with it.
    QCOMPARE(latch.release(64), 100);
}

QTEST_APPLESS_MAIN(TestHoldLatch)
#include "tst_holdlatch.moc"
