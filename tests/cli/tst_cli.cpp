// lumetra-cli as a user runs it: a real process on the simulated box's pseudo-terminal.
#include "ptybox.h"
#include "tablefile.h"
#include "tablestream.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

// exit is the process's exit code, or -1 if it failed to start or did not exit normally; out and
// err hold all it printed.
struct Result
{
    int exit = -1;
    QByteArray out;
    QByteArray err;
};

// Two rules on DMX 1 for the same message (a conflict), a CC rule, remarks and an alias.
TableContents sample()
{
    TableContents table = TableContents::empty();
    table.records[0] = QByteArray::fromHex("903C001C00000000");
    table.records[1] = QByteArray::fromHex("903C001C05000000");
    table.records[2] = QByteArray::fromHex("B1070032FF140A00");
    table.remarks[0] = QStringLiteral("house lights");
    table.hasAliases = true;
    // Makes 1024 empty alias slots, of which only the first is named.
    table.aliases = QStringList(1024);
    table.aliases[0] = QStringLiteral("Front");
    return table;
}

// Joins the records in order into the flat form the box's protocol stores, so a table and the box
// compare byte for byte.
QByteArray recordsOf(const TableContents &table)
{
    return table.records.join();
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readWritesEachForm_data();
    void readWritesEachForm();
    void writeWithYesStoresTheTable();
    void writeWithoutTerminalIsRefused();
    void diffExitCodes();
    void diffAgainstTheBox();
    void checkFindsConflicts();
    void convertRoundTrips();
    void convertSaysWhatIsLost();
    void boxDiesDuringRead();
    void damagedTableIsNeverWritten();
    void boxDiesDuringWrite();
    void interruptedWrite();
    void settingsPrintAndSet();
    void helpOnEveryCommand();
    void listServesASimulatedBox();

private:
    // Runs lumetra-cli to its end while the box answers; `whileRunning` may act on it.
    Result run(const QStringList &args, const std::function<void(QProcess &)> &whileRunning = {});
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes);
    QByteArray readFile(const QString &name) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PtyBox> m_box;
};

// Each test gets its own temporary directory and a started box that already holds the sample
// records.
void TestCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_box = std::make_unique<PtyBox>();
    QVERIFY(m_box->start());
    m_box->protocol().setRecords(recordsOf(sample()));
}

void TestCli::cleanup()
{
    m_box.reset();
    m_dir.reset();
}

Result TestCli::run(const QStringList &args, const std::function<void(QProcess &)> &whileRunning)
{
    // The process runs inside the temporary directory, so relative paths land there.
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral(LUMETRA_CLI), args);
    if (!process.waitForStarted())
        return {};
    // Closing stdin gives the program a closed pipe rather than a terminal, which the
    // write-refusal test relies on.
    process.closeWriteChannel();
    if (whileRunning)
        whileRunning(process);
    // The box answers from this event loop while the program runs.
    if (finished.isEmpty() && !finished.wait(60000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

void TestCli::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    // The file closes and flushes when it goes out of scope, before the program runs.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray TestCli::readFile(const QString &name) const
{
    QFile file(path(name));
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestCli::readWritesEachForm_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::newRow("project") << "box.txt" << int(TableFile::Format::Project);
    QTest::newRow("csv") << "box.csv" << int(TableFile::Format::Csv);
    QTest::newRow("json") << "box.json" << int(TableFile::Format::Json);
}

void TestCli::readWritesEachForm()
{
    QFETCH(QString, file);
    QFETCH(int, format);
    // Feeds a setting command straight into the protocol, so the box holds a break time of 240
    // before the read.
    m_box->protocol().feed(QByteArray("settingdata") + QByteArray::fromHex("000100F000F0") + "setting end");
    const Result result = run({"read", "--port", m_box->portName(), "-o", path(file)});
    QVERIFY2(result.exit == 0, result.err.constData());
    const TableFile::Loaded loaded = TableFile::parse(readFile(file), TableFile::Format(format), NoteNames::C4);
    QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
    QCOMPARE(recordsOf(loaded.table), m_box->protocol().records());
    if (format == int(TableFile::Format::Json)) {
        QVERIFY(loaded.table.settings);
        QCOMPARE(loaded.table.settings->breakTime, 240);
    } else {
        // The project and CSV forms must instead mention settings on stderr.
        QVERIFY2(result.err.contains("settings"), result.err.constData());
    }
}

void TestCli::writeWithYesStoresTheTable()
{
    // Empties the box first, so any records it ends up holding can only come from this write.
    m_box->protocol().setRecords(QByteArray());
    writeFile("table.txt", TableFile::build(sample(), TableFile::Format::Project));
    QSignalSpy stored(m_box.get(), &PtyBox::tableStored);
    const Result result = run({"write", path("table.txt"), "--port", m_box->portName(), "--yes"});
    QVERIFY2(result.exit == 0, result.err.constData());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(m_box->protocol().records(), recordsOf(sample()));
    QVERIFY(result.err.contains("stored"));
}

void TestCli::writeWithoutTerminalIsRefused()
{
    writeFile("table.txt", TableFile::build(TableContents::empty(), TableFile::Format::Project));
    QSignalSpy heard(m_box.get(), &PtyBox::received);
    // Without --yes and with no terminal, the CLI must exit 2 and point to --yes without sending
    // the box a single byte.
    const Result result = run({"write", path("table.txt"), "--port", m_box->portName()});
    QCOMPARE(result.exit, 2);
    QVERIFY(result.err.contains("--yes"));
    QVERIFY(heard.isEmpty());
    QCOMPARE(m_box->protocol().records(), recordsOf(sample()));
}

void TestCli::diffExitCodes()
{
    TableContents other = sample();
    // other differs from sample in one byte of record 2 and in a remark; the CSV copy below
    // restores the byte, so it differs only by a remark.
    other.records[2][1] = 9;
    other.remarks[0] = QStringLiteral("remarks do not count");
    writeFile("a.txt", TableFile::build(sample(), TableFile::Format::Project));
    writeFile("a.json", TableFile::build(other, TableFile::Format::Json));
    other.records[2][1] = 7;
    writeFile("same.csv", TableFile::build(other, TableFile::Format::Csv));

    Result result = run({"diff", path("a.txt"), path("same.csv")});
    // Tables that differ only in remarks compare equal: exit 0 with no output.
    QCOMPARE(result.exit, 0);
    QCOMPARE(result.out, QByteArray());

    result = run({"diff", path("a.txt"), path("a.json")});
    QCOMPARE(result.exit, 1);
    // A tab-separated line gives the 1-based row (records[2] is row 3), the column, the old value
    // and the new value.
    QCOMPARE(result.out, QByteArray("3\tController\t7\t9\n"));

    result = run({"diff", "--json", path("a.txt"), path("a.json")});
    QCOMPARE(result.exit, 1);
    QVERIFY(result.out.contains("\"new\": \"9\""));

    result = run({"diff", "--json", path("a.txt"), path("a.txt")});
    QCOMPARE(result.exit, 0);
    QCOMPARE(result.out, QByteArray("[]\n"));

    // An unreadable input gives exit 2 and a message naming the file, with nothing on stdout.
    result = run({"diff", path("a.txt"), path("missing.txt")});
    QCOMPARE(result.exit, 2);
    QVERIFY(result.err.contains("missing.txt"));
    QCOMPARE(result.out, QByteArray());
}

void TestCli::diffAgainstTheBox()
{
    TableContents other = sample();
    // Zeroing record 0 makes row 1 differ from the live table that diff reads from the box.
    other.records[0] = QByteArray(8, '\0');
    writeFile("a.json", TableFile::build(other, TableFile::Format::Json));
    const Result result = run({"diff", "box", path("a.json"), "--port", m_box->portName()});
    QCOMPARE(result.exit, 1);
    // Row 1's DMX Channels value is 1 on the box side and empty on the file side.
    QVERIFY2(result.out.startsWith("1\tDMX Channels\t1\t\n"), result.out.constData());
    QCOMPARE(result.out.count('\n'), 9);
}

void TestCli::checkFindsConflicts()
{
    writeFile("conflict.txt", TableFile::build(sample(), TableFile::Format::Project));
    TableContents clean = sample();
    clean.records[1] = QByteArray(8, '\0');
    writeFile("clean.json", TableFile::build(clean, TableFile::Format::Json));
    // An incomplete row only a CSV can hold.
    writeFile("incomplete.csv", "SN,DMX Channels,Status,Controller,Channel,Fixed Value,Fade In,Fade Out,Toggle,Enable,Remark\r\n"
                                "4,12,CC,,,,,,,,\r\n");

    Result result = run({"check", path("conflict.txt")});
    QCOMPARE(result.exit, 1);
    // Records 0 and 1 share a message, so rows 1 and 2 are both reported as conflicts and the exit
    // is 1.
    QVERIFY(result.out.startsWith("1\tconflict\t"));
    QVERIFY(result.out.contains("\n2\tconflict\t"));

    result = run({"check", "--json", path("clean.json")});
    QCOMPARE(result.exit, 0);
    QCOMPARE(result.out, QByteArray("[]\n"));

    result = run({"check", path("incomplete.csv")});
    // An incomplete row is reported but still leaves the exit at 0.
    QVERIFY2(result.exit == 0, result.err.constData());
    QVERIFY(result.out.startsWith("4\tincomplete\t"));

    result = run({"check", path("nothing.txt")});
    QCOMPARE(result.exit, 2);
}

void TestCli::convertRoundTrips()
{
    // Converting to JSON and back, and to CSV and back, must reproduce the project bytes exactly.
    const QByteArray project = TableFile::build(sample(), TableFile::Format::Project);
    writeFile("a.txt", project);
    QCOMPARE(run({"convert", path("a.txt"), path("a.json")}).exit, 0);
    QCOMPARE(run({"convert", path("a.json"), path("b.txt")}).exit, 0);
    QCOMPARE(readFile("b.txt"), project);

    QCOMPARE(run({"convert", path("a.txt"), path("a.csv")}).exit, 0);
    QCOMPARE(run({"convert", path("a.csv"), path("c.txt")}).exit, 0);
    QCOMPARE(readFile("c.txt"), project);
}

void TestCli::convertSaysWhatIsLost()
{
    TableContents table = sample();
    // Fills an alias slot other than the first; the conversion must still succeed and warn about
    // aliases on stderr.
    table.aliases[700] = QStringLiteral("unused");
    writeFile("a.json", TableFile::build(table, TableFile::Format::Json));
    const Result result = run({"convert", path("a.json"), path("a.csv")});
    QCOMPARE(result.exit, 0);
    QVERIFY2(result.err.contains("aliases"), result.err.constData());
    // An unknown --format value exits 2.
    const Result bad = run({"convert", path("a.json"), path("a.csv"), "--format", "xml"});
    QCOMPARE(bad.exit, 2);
}

void TestCli::boxDiesDuringRead()
{
    // Pacing keeps the read in progress when the unplug fires 300 ms after the upload request.
    m_box->setPaced(true);
    connect(m_box.get(), &PtyBox::received, this, [this](const QByteArray &bytes) {
        if (bytes.contains("upload request"))
            QTimer::singleShot(300, m_box.get(), &PtyBox::unplug);
    });
    const Result result = run({"read", "--port", m_box->portName(), "-o", path("out.txt")});
    QCOMPARE(result.exit, 2);
    QVERIFY2(result.err.contains("lost"), result.err.constData());
    // A failed read leaves no output file behind.
    QVERIFY(!QFile::exists(path("out.txt")));
}

void TestCli::damagedTableIsNeverWritten()
{
    // The box falls silent part way through its table.
    m_box->setStopAfter(2 + 25 + 11 + 5000);
    const Result result = run({"read", "--port", m_box->portName(), "-o", path("out.json")});
    QCOMPARE(result.exit, 2);
    QVERIFY2(result.err.contains("stopped arriving"), result.err.constData());
    QVERIFY(!QFile::exists(path("out.json")));
}

void TestCli::boxDiesDuringWrite()
{
    writeFile("table.txt", TableFile::build(TableContents::empty(), TableFile::Format::Project));
    qint64 heard = 0;
    // heard adds up the bytes the box has read across every received signal; passing 5000 unplugs
    // the box in the middle of the table.
    connect(m_box.get(), &PtyBox::received, this, [this, &heard](const QByteArray &bytes) {
        heard += bytes.size();
        if (heard > 5000)
            m_box->unplug();
    });
    const Result result = run({"write", path("table.txt"), "--port", m_box->portName(), "--yes"});
    QCOMPARE(result.exit, 2);
    QVERIFY2(result.err.contains("incomplete table"), result.err.constData());
    // The box keeps its old records, because the partial write was never stored.
    QCOMPARE(m_box->protocol().records(), recordsOf(sample()));
}

void TestCli::interruptedWrite()
{
    writeFile("table.txt", TableFile::build(TableContents::empty(), TableFile::Format::Project));
    qint64 heard = 0;
    QProcess *running = nullptr;
    // running is set by whileRunning once the process starts; SIGINT is sent only once, because
    // running is then cleared.
    connect(m_box.get(), &PtyBox::received, this, [&heard, &running](const QByteArray &bytes) {
        heard += bytes.size();
        if (heard > 3000 && running) {
            ::kill(pid_t(running->processId()), SIGINT);
            running = nullptr;
        }
    });
    const Result result = run({"write", path("table.txt"), "--port", m_box->portName(), "--yes"},
                              [&running](QProcess &process) { running = &process; });
    // 130 is 128 plus SIGINT's number 2, the usual exit code for a program ended by that signal.
    QCOMPARE(result.exit, 130);
    QVERIFY2(result.err.contains("interrupted after"), result.err.constData());
    QVERIFY(result.err.contains("incomplete table"));
    QCOMPARE(m_box->protocol().records(), recordsOf(sample()));
}

void TestCli::settingsPrintAndSet()
{
    Result result = run({"settings", "--port", m_box->portName(), "--json"});
    QVERIFY2(result.exit == 0, result.err.constData());
    // The box starts with a break time of 200.
    QVERIFY(result.out.contains("\"breakTime\": 200"));

    result = run({"settings", "--port", m_box->portName(), "--break", "300", "--coefficient", "2.01"});
    QVERIFY2(result.exit == 0, result.err.constData());
    QCOMPARE(m_box->protocol().breakTime(), 300);
    // A coefficient of 2.01 must leave the box holding coefficient code 2.
    QCOMPARE(m_box->protocol().coefficientCode(), 2);
    QVERIFY(result.out.contains("300 us"));

    result = run({"settings", "--port", m_box->portName(), "--mab", "51"});
    // A mark-after-break of 51 is refused with exit 2, and the box keeps its value of 50.
    QCOMPARE(result.exit, 2);
    QCOMPARE(m_box->protocol().markAfterBreak(), 50);
}

void TestCli::helpOnEveryCommand()
{
    // Every command's help must exit 0 and name the command; an unknown command exits 2.
    for (const char *command : {"list", "read", "write", "diff", "check", "convert", "settings"}) {
        const Result result = run({command, "--help"});
        QCOMPARE(result.exit, 0);
        QVERIFY2(result.out.contains(QByteArray("lumetra-cli ") + command), command);
    }
    QCOMPARE(run({"frobnicate"}).exit, 2);
}

void TestCli::listServesASimulatedBox()
{
    // With no box given, list --json still exits 0 and prints a JSON array.
    const Result none = run({"list", "--json"});
    QCOMPARE(none.exit, 0);
    QVERIFY(none.out.startsWith('['));

    QProcess serving;
    QSignalSpy finished(&serving, &QProcess::finished);
    // list --simulated keeps running until it is interrupted; its first line gives the product
    // name and the port, separated by a tab.
    serving.start(QStringLiteral(LUMETRA_CLI), {"list", "--simulated"});
    QTRY_VERIFY_WITH_TIMEOUT(serving.canReadLine(), 20000);
    const QList<QByteArray> fields = serving.readLine().trimmed().split('\t');
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields.first(), QByteArray(PtyBox::ProductName));
    // The box it lists answers while the command runs.
    const Result settings = run({"settings", "--json", "--port", QString::fromUtf8(fields.last())});
    QVERIFY2(settings.exit == 0, settings.err.constData());
    QVERIFY(settings.out.contains("\"markAfterBreak\": 50"));
    ::kill(pid_t(serving.processId()), SIGINT);
    // SIGINT must end the serving process normally, with exit code 0.
    QVERIFY(finished.wait(20000));
    QCOMPARE(serving.exitStatus(), QProcess::NormalExit);
    QCOMPARE(serving.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
