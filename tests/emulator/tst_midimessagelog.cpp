/*
 * These tests check the MIDI message log model and the filter proxy over it. Rows get serial
 * numbers from 1 that restart on clear, and only the newest Limit rows are kept while counting
 * goes on. Queued rows reach the model only through frame(), which releases them in one insertion
 * at most once per 17 ms. While paused, rows wait, capped at Limit, until resumed. MidiLogFilter
 * then hides rows by event kind and channel, including rows appended after it was set.
 */
#include "midilogfilter.h"
#include "midimessagelog.h"

#include <QtTest>

class TestMidiMessageLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsAndHeaders();
    void clearStartsNumberingAgain();
    void keepsTheNewestRowsAndCountsOn();
    void entryColumns();
    void rowsComeInAtFrames();
    void pauseKeepsRowsBackUntilResumed();
    void filterByKindAndChannel_data();
    void filterByKindAndChannel();
};

namespace {

// Builds an incoming entry with number "7" and the given value, so tests vary only the event,
// channel and value.
MidiLogEntry entry(const QString &event, int channel, int value = 1)
{
    MidiLogEntry e;
    e.direction = MidiLogEntry::Direction::In;
    e.event = event;
    e.channel = channel;
    e.number = QStringLiteral("7");
    e.value = QString::number(value);
    return e;
}

// Reads one column through any model, so it serves both the log and the filter proxy.
QStringList column(const QAbstractItemModel &model, int c)
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.index(r, c).data().toString();
    return texts;
}

} // namespace

void TestMidiMessageLog::rowsAndHeaders()
{
    MidiMessageLog log;
    QCOMPARE(log.columnCount(), 10);
    QStringList titles;
    for (int c = 0; c < 10; ++c)
        titles << log.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"SN", "Event", "Channel", "No.", "Value", "Dir", "Bytes", "Rules", "DMX", "DMX Value"}));
    log.append(QStringLiteral("Note On"), 3, QStringLiteral("60"), QStringLiteral("100"));
    QStringList row;
    for (int c = 0; c < 5; ++c)
        row << log.index(0, c).data().toString();
    QCOMPARE(row, (QStringList{"1", "Note On", "3", "60", "100"}));
    // The value column is centred.
    QCOMPARE(log.index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

void TestMidiMessageLog::clearStartsNumberingAgain()
{
    MidiMessageLog log;
    log.append(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("10"));
    log.append(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("11"));
    // Clear empties the rows and restarts serial numbering at 1.
    log.clear();
    log.append(QStringLiteral("Note On"), 1, QStringLiteral("60"), QStringLiteral("100"));
    QCOMPARE(log.rowCount(), 1);
    QCOMPARE(log.index(0, 0).data().toString(), QStringLiteral("1"));
}

void TestMidiMessageLog::keepsTheNewestRowsAndCountsOn()
{
    MidiMessageLog log;
    QSignalSpy removed(&log, &QAbstractItemModel::rowsRemoved);
    // Each append past Limit drops the oldest row, so five extra appends emit five removals. The
    // first row left is i = 5, with serial 6 and value 5.
    for (int i = 0; i < MidiMessageLog::Limit + 5; ++i)
        log.append(QStringLiteral("CC"), 1, QStringLiteral("7"), QString::number(i % 128));
    QCOMPARE(log.rowCount(), MidiMessageLog::Limit);
    QCOMPARE(removed.size(), 5);
    QCOMPARE(log.index(0, 0).data().toString(), QStringLiteral("6"));
    QCOMPARE(log.index(0, 4).data().toString(), QString::number(5));
    // Serial numbers keep counting over dropped rows, so the last row is Limit + 5.
    QCOMPARE(log.index(MidiMessageLog::Limit - 1, 0).data().toString(), QString::number(MidiMessageLog::Limit + 5));
}

void TestMidiMessageLog::entryColumns()
{
    MidiMessageLog log;
    MidiLogEntry e = entry(QStringLiteral("CC"), 3, 50);
    // Bytes show as spaced uppercase hex and rule numbers as "12, 40". The raw list is also
    // available through RulesRole.
    e.bytes = QByteArray::fromHex("B20732");
    e.sns = {12, 40};
    e.dmx = 101;
    e.dmxValue = 100;
    log.append(e);
    // Played out, matching nothing: no rules, no DMX.
    log.append(QStringLiteral("CC"), 1, QStringLiteral("8"), QStringLiteral("0"));
    QStringList row;
    for (int c = 0; c < log.columnCount(); ++c)
        row << log.index(0, c).data().toString();
    QCOMPARE(row, (QStringList{"1", "CC", "3", "7", "50", "In", "B2 07 32", "12, 40", "101", "100"}));
    QCOMPARE(log.index(0, 0).data(MidiMessageLog::RulesRole).value<QList<int>>(), (QList<int>{12, 40}));
    QCOMPARE(log.index(1, MidiMessageLog::Direction).data().toString(), QStringLiteral("Out"));
    QCOMPARE(log.index(1, MidiMessageLog::Rules).data().toString(), QString());
    QCOMPARE(log.index(1, MidiMessageLog::Dmx).data().toString(), QString());
    QCOMPARE(log.index(1, MidiMessageLog::DmxValue).data().toString(), QString());
}

void TestMidiMessageLog::rowsComeInAtFrames()
{
    MidiMessageLog log;
    QSignalSpy inserted(&log, &QAbstractItemModel::rowsInserted);
    // With nothing queued there is no frame to wait for, so the result is −1.
    QCOMPARE(log.nextFrame(), -1);
    log.queue(entry(QStringLiteral("CC"), 1, 1), 100);
    // The first row shows at once; what comes within the next 17 ms waits for one frame.
    QCOMPARE(log.nextFrame(), 100);
    QVERIFY(log.frame(100));
    QCOMPARE(log.rowCount(), 1);
    // Values run t − 99, so t 101 to 110 queue values 2 to 11.
    for (int t = 101; t <= 110; ++t)
        log.queue(entry(QStringLiteral("CC"), 1, t - 99), t);
    // The next frame is due 17 ms after the last, at 100 + 17 = 117. A frame at 116 is refused.
    QCOMPARE(log.nextFrame(), 117);
    QVERIFY(!log.frame(116));
    QCOMPARE(log.rowCount(), 1);
    // All ten waiting rows arrive in a single insertion, making two insertions in all.
    QVERIFY(log.frame(117));
    QCOMPARE(log.rowCount(), 11);
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(column(log, MidiMessageLog::Value).last(), QStringLiteral("11"));
    QCOMPARE(column(log, MidiMessageLog::SN).last(), QStringLiteral("11"));
    // Nothing waits: no frame, no insertion.
    QCOMPARE(log.nextFrame(), -1);
    // A frame with nothing waiting returns false.
    QVERIFY(!log.frame(200));
    // A row after a quiet spell shows at once.
    log.queue(entry(QStringLiteral("CC"), 1), 300);
    // 300 is more than 17 ms after the last frame at 117, so the row is due at once.
    QCOMPARE(log.nextFrame(), 300);

    // A flood: one insertion per frame, at most one frame per 17 ms, the newest Limit rows kept.
    log.clear();
    inserted.clear();
    QSignalSpy removed(&log, &QAbstractItemModel::rowsRemoved);
    qint64 now = 1000;
    int frames = 0;
    // now = 1000 + i / 10 puts 10 rows in each ms. Frames fall at 1000, 1017, 1034 and so on, and
    // 3000 / 17 + 1 = 177 counts them over a 3000 ms span.
    for (int i = 0; i < 3 * MidiMessageLog::Limit; ++i) {
        now = 1000 + i / 10;  // 10 rows a ms
        log.queue(entry(QStringLiteral("CC"), 1, i % 128), now);
        if (log.frame(now))
            ++frames;
    }
    QCOMPARE(frames, 3000 / 17 + 1);
    QCOMPARE(inserted.size(), frames);
    // One last frame flushes what still waits.
    QVERIFY(log.frame(log.nextFrame()));
    QCOMPARE(log.rowCount(), MidiMessageLog::Limit);
    // After 3 × Limit messages only the newest Limit remain, so the first serial is 2 × Limit + 1.
    QCOMPARE(log.index(0, 0).data().toString(), QString::number(2 * MidiMessageLog::Limit + 1));
    // Removals come at most once per insertion, in batches, not once per dropped row.
    QVERIFY(removed.size() <= inserted.size());
}

void TestMidiMessageLog::pauseKeepsRowsBackUntilResumed()
{
    MidiMessageLog log;
    log.queue(entry(QStringLiteral("CC"), 1, 1), 0);
    QVERIFY(log.frame(0));
    // While paused, queued and appended rows wait. The waiting queue keeps only the newest Limit.
    log.setPaused(true);
    for (int i = 0; i < MidiMessageLog::Limit + 3; ++i)
        log.queue(entry(QStringLiteral("CC"), 1, i % 128), 100 + i);
    log.append(QStringLiteral("Note On"), 2, QStringLiteral("60"), QStringLiteral("100"));
    // Paused: the view keeps still, the newest rows are kept back (no more than Limit).
    QCOMPARE(log.nextFrame(), -1);
    // A paused log offers no frame, even long after the last one.
    QVERIFY(!log.frame(50000));
    QCOMPARE(log.rowCount(), 1);
    QCOMPARE(log.waiting(), MidiMessageLog::Limit);
    log.setPaused(false);
    // On resume a frame is due at once. The one old row and the Limit waiting rows are capped to
    // Limit.
    QVERIFY(log.frame(log.nextFrame()));
    QCOMPARE(log.rowCount(), MidiMessageLog::Limit);
    QCOMPARE(log.waiting(), 0);
    // Every message counted, those that were dropped while paused too.
    QCOMPARE(column(log, MidiMessageLog::SN).last(), QString::number(MidiMessageLog::Limit + 5));
    QCOMPARE(column(log, MidiMessageLog::Event).last(), QStringLiteral("Note On"));

    // Clear forgets what waits as well.
    log.setPaused(true);
    log.queue(entry(QStringLiteral("CC"), 1), 60000);
    // Clear while paused also drops the waiting row, so nothing is due after resuming and
    // numbering restarts.
    log.clear();
    log.setPaused(false);
    QCOMPARE(log.nextFrame(), -1);
    log.append(QStringLiteral("CC"), 1, QStringLiteral("7"), QStringLiteral("1"));
    QCOMPARE(column(log, MidiMessageLog::SN), QStringList{"1"});
}

void TestMidiMessageLog::filterByKindAndChannel_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("sns");

    // Channel 0 means any channel. The Note kind covers both Note On and Note Off.
    QTest::newRow("all") << int(MidiLogFilter::Kind::All) << 0 << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("notes, on and off") << int(MidiLogFilter::Kind::Note) << 0 << QStringList{"1", "2"};
    QTest::newRow("aftertouch") << int(MidiLogFilter::Kind::AT) << 0 << QStringList{"3"};
    QTest::newRow("CC") << int(MidiLogFilter::Kind::CC) << 0 << QStringList{"4", "5"};
    QTest::newRow("channel 16") << int(MidiLogFilter::Kind::All) << 16 << QStringList{"2", "5"};
    QTest::newRow("CC on channel 16") << int(MidiLogFilter::Kind::CC) << 16 << QStringList{"5"};
    QTest::newRow("nothing on channel 2") << int(MidiLogFilter::Kind::All) << 2 << QStringList{};
}

void TestMidiMessageLog::filterByKindAndChannel()
{
    QFETCH(int, kind);
    QFETCH(int, channel);
    QFETCH(QStringList, sns);
    MidiMessageLog log;
    MidiLogFilter filter;
    filter.setSourceModel(&log);
    // The rows are SN 1 Note On ch 1, SN 2 Note Off ch 16, SN 3 AT ch 3, SN 4 CC ch 1 and SN 5 CC
    // ch 16.
    log.append(entry(QStringLiteral("Note On"), 1));
    log.append(entry(QStringLiteral("Note Off"), 16));
    log.append(entry(QStringLiteral("AT"), 3));
    filter.setKind(MidiLogFilter::Kind(kind));
    filter.setChannel(channel);
    // Rows coming in after the filter was set are filtered too.
    log.append(entry(QStringLiteral("CC"), 1));
    log.append(entry(QStringLiteral("CC"), 16));
    // The serial column read through the filter shows which rows pass.
    QCOMPARE(column(filter, MidiMessageLog::SN), sns);
}

QTEST_APPLESS_MAIN(TestMidiMessageLog)
#include "tst_midimessagelog.moc"
