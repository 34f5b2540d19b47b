// The main window and its serial link against the simulated box, over a pseudo-terminal.
#include "testsupport.h"
#include "abt_dialog.h"
#include "boxreceiver.h"
#include "edithistory.h"
#include "bk_tim_dialog.h"
#include "comparebar.h"
#include "devicesession.h"
#include "cof_dialog.h"
#include "mainwindow.h"
#include "ptybox.h"
#include "ruletable.h"
#include "serialport.h"
#include "settingsrecord.h"
#include "statusline.h"
#include "tablestream.h"
#include "ui_mainwindow.h"
#include "widget.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QLabel>
#include <QTableView>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The name under which the pseudo-terminal is listed in the device combo box; init selects the
// device by this text, and the status-line test expects it after "Connected: ".
const QString SimulatedBox = QString::fromLatin1(PtyBox::ProductName);

// Three rules at the edges of the table, the rest free.
QByteArray boxRecords()
{
    // The simulated box's table starts as TableStream::RecordCount zeroed records of 8 bytes each,
    // so every record not replaced below counts as free; 3071 * 8 is the byte offset of record
    // 3071, the last rule at the table's far edge.
    QByteArray records(TableStream::RecordCount * 8, '\0');
    records.replace(0, 8, QByteArray::fromHex("903C001C00000000"));
    records.replace(8, 8, QByteArray::fromHex("B1070032FF140A00"));
    records.replace(3071 * 8, 8, QByteArray::fromHex("AF7FFF3701323200"));
    return records;
}

// Encodes the rules now on screen into the box's record bytes and joins them, so a test can
// compare screen and box byte for byte with boxRecords() or a changed copy.
QByteArray tableRecords(const Widget &w)
{
    return RuleTable::encodeRecords(w.ruleModel).join();
}

} // namespace

// Each test gets a fresh scratch directory, fake user, simulated box and window from init. Every
// byte the window writes to the box is collected in received. Time-outs run on the fake clock in
// now and fire only when advance moves it.
class TestBoxLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void connectReadsTableAndSettings();
    void readReplacesTable();
    void compareLeavesTheScreenAlone();
    void setStoresEncodedTable();
    void setRefusesShortTable();
    void clearLeavesBoxAlone();
    void settings_data();
    void settings();
    void factoryReset();
    void unplugWhileConnected();
    void silentBox();
    void disconnectEmptiesTables();
    void unsavedChangesAskFirst_data();
    void unsavedChangesAskFirst();
    void readSurvivesAnyCut_data();
    void readSurvivesAnyCut();
    void brokenReadKeepsTheTable_data();
    void brokenReadKeepsTheTable();
    void damagedTableIsRefused();
    void connectTimesOut();
    void setKeepsTheWindowAlive();
    void unconfirmedSetTimesOut();
    void strayDownloadSuccessIsIgnored();
    void setClearsAStaleComparison();
    void statusLineShowsTheLinkAndASet();
    void statusLineShowsAReadSoFar();

private:
    // Finds a push button among the window's children by its object name, such as "pushButton" for
    // Read and "pushButton_2" for Set.
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QLatin1String(name)); }
    // The serial device list; init selects the simulated box in it, and it stays disabled while a
    // link is open.
    QComboBox *deviceList() const { return window->findChild<QComboBox *>(QStringLiteral("comboBox_ComDevices")); }
    void connectToBox();
    // Connects, puts a remark on screen and a different table in the box; returns that table.
    QByteArray connectThenChangeTheBox();
    // Counts the message boxes shown to the fake user with exactly this text; tests use it to tell
    // a second "Read successfully!" from the one every connect shows.
    int boxCount(const QString &text) const { return user->texts().count(text); }
    void expectNothingSent();
    // Lets time pass for the link's time-outs, without waiting.
    void advance(qint64 ms)
    {
        // The clock is moved forward and the port checks its time-outs at once, so a limit such as
        // BoxReceiver::TimeOuts::Acceptance fires on the very call that reaches it, with no real
        // waiting.
        now += ms;
        window->serialPort->checkTimeOuts();
    }
    // Only boxes titled "warning" are collected, in the order they were shown.
    QStringList warnings() const
    {
        QStringList texts;
        for (const Messages::Box &b : user->boxes) {
            if (b.title == QLatin1String("warning"))
                texts << b.text;
        }
        return texts;
    }

    std::unique_ptr<ScratchDir> dir;
    std::unique_ptr<FakeUser> user;
    std::unique_ptr<PtyBox> box;
    std::unique_ptr<Widget> window;
    // All bytes the box has received from the window since the last clear, appended by the box's
    // received signal connected in init.
    QByteArray received;
    // Fake milliseconds returned by the clock installed on the serial port; reset to zero for each
    // test.
    qint64 now = 0;
};

// What the box sends when the link connects, before the table: "ok", the settings report
// and "setting end".
constexpr qint64 ConnectReplies = 2 + 25 + 11;

// The box is started and given its records before the window exists, so the first connect always
// reads boxRecords(); the clock and the device are installed before any test clicks Connect.
void TestBoxLink::init()
{
    dir = std::make_unique<ScratchDir>();
    user = std::make_unique<FakeUser>();
    box = std::make_unique<PtyBox>();
    // If the pseudo-terminal cannot start, QVERIFY fails and returns from init, so the window is
    // never built for that test.
    QVERIFY(box->start());
    box->protocol().setRecords(boxRecords());
    received.clear();
    // The lambda captures this; Qt drops the connection when the box is destroyed in cleanup.
    connect(box.get(), &PtyBox::received, this, [this](const QByteArray &bytes) { received += bytes; });
    window = std::make_unique<Widget>();
    now = 0;
    // Installed before any link opens, so every time-out measures fake time that only advance
    // moves.
    window->serialPort->setClock([this] { return now; });
    // The pseudo-terminal is added as a fixed device, which is why disconnectEmptiesTables still
    // finds it listed after initPort.
    window->serialPort->addFixedDevice(SimulatedBox, box->portName());
    deviceList()->setCurrentIndex(deviceList()->findText(SimulatedBox));
}

void TestBoxLink::cleanup()
{
    // Torn down in reverse order of creation: the window goes before the box it talks to, then the
    // fake user and the scratch directory.
    window.reset();
    box.reset();
    user.reset();
    dir.reset();
}

// Connecting ends with the box's table on screen.
void TestBoxLink::connectToBox()
{
    // The button text turns to "Disconnect" before the click returns, while the box's replies and
    // the table arrive later through the event loop, hence the QTRY waits below.
    QTest::mouseClick(button("connectButton"), Qt::LeftButton);
    QCOMPARE(button("connectButton")->text(), QStringLiteral("Disconnect"));
    // Exactly one success box after a connect; later tests count on it being the first box shown.
    QTRY_COMPARE(boxCount(QStringLiteral("Read successfully!")), 1);
    QTRY_COMPARE(window->ruleModel->rowCount(), RuleTable::RowCount);
}

QByteArray TestBoxLink::connectThenChangeTheBox()
{
    connectToBox();
    // The remark on row 0 marks whether a later read replaced the screen: a read clears remarks, a
    // comparison or a failed read leaves "front" in place.
    window->remarkModel->item(0, 0)->setText(QStringLiteral("front"));
    QByteArray changed = boxRecords();
    // Only record 2 differs from boxRecords(), so a comparison of this box with the unedited
    // screen finds row 2 and nothing else.
    changed.replace(16, 8, QByteArray::fromHex("9000011400000000"));
    box->protocol().setRecords(changed);
    // Cleared so a test's checks see only what its own action writes to the box.
    received.clear();
    return changed;
}

// The line keeps order: once a probe written now has arrived, anything written before it
// has arrived too.
void TestBoxLink::expectNothingSent()
{
    const QByteArray probe("probe");
    // Written through the window's own port, so it travels behind anything the window wrote
    // before.
    window->serialPort->write(probe);
    QTRY_VERIFY(received.endsWith(probe));
    // The probe has arrived, so received must be the probe alone; any earlier byte would show up
    // in front of it.
    QCOMPARE(received, probe);
    received.clear();
}

void TestBoxLink::connectReadsTableAndSettings()
{
    // Two settings reports queued for the box to send on connect, id 1 with 1000 and id 3 with 2;
    // the window is then expected to show break time 1000 and coefficient "2.01".
    box->protocol().feed("settingdata" + SettingsRecord::encode(1, 1000) + "setting end");
    box->protocol().feed("settingdata" + SettingsRecord::encode(3, 2) + "setting end");
    connectToBox();
    QVERIFY(!deviceList()->isEnabled());
    // The window's first three writes in order, with no separators: the greeting, the settings
    // request and the upload request.
    QVERIFY(received.startsWith("hellosetting requestupload request"));
    QCOMPARE(tableRecords(*window), boxRecords());
    // Row 1 as the table shows it, decoded from record 1 of boxRecords().
    QCOMPARE(RuleTable::rowTexts(window->ruleModel, 1),
             (QStringList{"2", "513", "CC", "7", "2", "255", "10", "20", "ON", "OFF"}));
    QCOMPARE(window->remarkModel->rowCount(), RuleTable::RowCount);
    QCOMPARE(window->serialPort->breakTime, 1000);
    QCOMPARE(window->breakTimeDialog->comboBox()->currentText(), QStringLiteral("1000"));
    // The mark-after-break dialog shows whatever the box reports, since no report for id 2 was
    // queued.
    QCOMPARE(window->mabDialog->comboBox()->currentText(), QString::number(box->protocol().markAfterBreak()));
    QCOMPARE(window->coefficientDialog->comboBox()->currentText(), QStringLiteral("2.01"));
    QCOMPARE(window->coefficientFactor, 2.01);
    // A settings report shows no box of its own, so the one success box is all.
    QCOMPARE(user->boxes.size(), 1);
}

void TestBoxLink::readReplacesTable()
{
    const QByteArray changed = connectThenChangeTheBox();

    QTest::mouseClick(button("pushButton"), Qt::LeftButton);
    // Index 1 because index 0 is the connect's success box; the full-width question mark belongs
    // to the expected text.
    QCOMPARE(user->boxes.at(1).text, QStringLiteral("Read product configuration\uFF1F"));
    // The table and its remarks stay until a sound table replaces them.
    QCOMPARE(window->ruleModel->rowCount(), RuleTable::RowCount);
    QCOMPARE(RuleTable::cellText(window->remarkModel, 0, 0), QStringLiteral("front"));
    QTRY_COMPARE(boxCount(QStringLiteral("Read successfully!")), 2);
    // Once the new table lands, the remarks are reset to empty.
    QCOMPARE(RuleTable::cellText(window->remarkModel, 0, 0), QString());
    QTRY_COMPARE(window->ruleModel->rowCount(), RuleTable::RowCount);
    // A Read writes only the upload request, without the greeting or the settings request of a
    // connect.
    QCOMPARE(received, QByteArray("upload request"));
    QCOMPARE(tableRecords(*window), changed);
}

void TestBoxLink::compareLeavesTheScreenAlone()
{
    const QByteArray changed = connectThenChangeTheBox();
    // Flipping row 3071's Enable cell on screen adds a second difference on top of row 2, where
    // the box changed.
    const QModelIndex enable = window->ruleModel->index(3071, RuleTable::Enable);
    const QString boxEnable = enable.data().toString();
    window->ruleModel->setData(enable, boxEnable == "ON" ? "OFF" : "ON");
    // A comparison delivers the box's table through this signal instead of loading it onto the
    // screen.
    QSignalSpy arrived(window->device, &DeviceSession::boxTableForComparison);
    window->findChild<QAction *>(QStringLiteral("actionCompare_with_Box"))->trigger();
    QTRY_COMPARE(arrived.size(), 1);
    QCOMPARE(received, QByteArray("upload request"));
    // The screen keeps its rules and remarks; nothing was "read".
    QCOMPARE(RuleTable::cellText(window->remarkModel, 0, 0), QStringLiteral("front"));
    QCOMPARE(boxCount(QStringLiteral("Read successfully!")), 1);
    // Row 2 keeps its empty Dmx cell because the box's row 2 was never loaded.
    QCOMPARE(RuleTable::cellText(window->ruleModel, 2, RuleTable::Dmx), QString());
    CompareBar *bar = window->compareBar;
    QVERIFY(!bar->isHidden());
    // Differing rows in ascending order: 2 from the change in the box, 3071 from the edit on
    // screen.
    QCOMPARE(bar->comparison().rows(), (QList<int>{2, 3071}));
    // Differences are kept per cell: on row 3071 only Enable was changed, so Dmx does not differ.
    QVERIFY(bar->differs(3071, RuleTable::Enable));
    QVERIFY(!bar->differs(3071, RuleTable::Dmx));
    QVERIFY(bar->countLabel->text().startsWith("2 rules differ"));
    // next moves the table view to the first differing row, 2.
    bar->next();
    QCOMPARE(window->findChild<QTableView *>(QStringLiteral("tableView"))->currentIndex().row(), 2);
    // Editing the screen to what the box holds removes the difference.
    window->ruleModel->setData(enable, boxEnable);
    QTRY_COMPARE(bar->comparison().rows(), (QList<int>{2}));
    // A later table from the box is a Read again.
    box->protocol().setRecords(changed);
    // After a comparison, the Read button still replaces the screen and shows a second success
    // box.
    QTest::mouseClick(button("pushButton"), Qt::LeftButton);
    QTRY_COMPARE(boxCount(QStringLiteral("Read successfully!")), 2);
    QTRY_COMPARE(tableRecords(*window), changed);
}

void TestBoxLink::setStoresEncodedTable()
{
    connectToBox();
    // Every row is filled first so the screen encodes to a full table; rows 0, 100 and 3071 then
    // get the same cells in columns 1 onward, column 0 left as it was.
    RuleTable::fillEmptyRules(window->ruleModel);
    const QStringList cells = {"", "300-Spot", "Note", "64 / E3", "ALL", "OFF", "5", "7", "OFF", "ON"};
    for (int r : {0, 100, 3071}) {
        for (int c = 1; c < RuleTable::ColumnCount; ++c)
            window->ruleModel->item(r, c)->setText(cells.at(c));
    }
    // What the box must hold after the Set; the QVERIFY rules out a pass that would need no write
    // at all.
    const QByteArray expected = tableRecords(*window);
    QVERIFY(expected != boxRecords());
    received.clear();
    // The spy exists before the click, so the tableStored emission cannot be missed.
    QSignalSpy stored(box.get(), &PtyBox::tableStored);

    QTest::mouseClick(button("pushButton_2"), Qt::LeftButton);
    QCOMPARE(user->boxes.at(1).text, QStringLiteral("Configure product\uFF1F"));
    // The busy notice is already showing once the question is answered, before the box has stored
    // anything.
    QVERIFY(window->serialPort->busyNotice->isVisible());
    QVERIFY(stored.wait());
    QCOMPARE(box->protocol().records(), expected);
    // The bytes on the line are exactly the window's tableStream, TableStream::Size long.
    QCOMPARE(received, window->tableStream);
    QCOMPARE(received.size(), TableStream::Size);
    QTRY_COMPARE(boxCount(QStringLiteral("Product is configured successfully!")), 1);
    QVERIFY(!window->serialPort->busyNotice->isVisible());
    // A Set triggers no read afterwards, so the count stays at the connect's one.
    QCOMPARE(boxCount(QStringLiteral("Read successfully!")), 1);
}

void TestBoxLink::setRefusesShortTable()
{
    connectToBox();
    // With no rows there is nothing to encode, so Set refuses with a message and the notice never
    // shows.
    window->ruleModel->removeRows(0, window->ruleModel->rowCount());
    received.clear();
    QTest::mouseClick(button("pushButton_2"), Qt::LeftButton);
    QCOMPARE(user->boxes.last().text, QStringLiteral("The table has no data. Please fill in the data before saving."));
    QVERIFY(!window->serialPort->busyNotice->isVisible());
    // The probe arriving alone proves no Set bytes went out before it.
    expectNothingSent();
}

void TestBoxLink::clearLeavesBoxAlone()
{
    connectToBox();
    received.clear();
    // Clear empties the screen's rule cells but keeps all RuleTable::RowCount rows; the box keeps
    // its records and nothing is written.
    QTest::mouseClick(button("clearButton"), Qt::LeftButton);
    QTRY_COMPARE(RuleTable::cellText(window->ruleModel, 0, RuleTable::Dmx), QString());
    QCOMPARE(window->ruleModel->rowCount(), RuleTable::RowCount);
    QCOMPARE(box->protocol().records(), boxRecords());
    QVERIFY(received.isEmpty());
}

void TestBoxLink::settings_data()
{
    // Each row holds the setting id, used as a 1-based index into the three dialogs, the text
    // chosen in that dialog and the number the box must store; "2.01" stores 2, the same code
    // connectReadsTableAndSettings reads back.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("value");
    QTest::newRow("break time") << 1 << "1000" << 1000;
    QTest::newRow("after break time") << 2 << "490" << 490;
    QTest::newRow("coefficient") << 3 << "2.01" << 2;
}

void TestBoxLink::settings()
{
    QFETCH(int, id);
    QFETCH(QString, choice);
    QFETCH(int, value);
    connectToBox();
    // Ids 1, 2 and 3 map to break time, mark after break and coefficient, so dialogs[id - 1] picks
    // the dialog for the row.
    SettingDialog *dialogs[] = {window->breakTimeDialog, window->mabDialog, window->coefficientDialog};
    SettingDialog *dialog = dialogs[id - 1];
    received.clear();
    QSignalSpy applied(box.get(), &PtyBox::settingApplied);

    dialog->show();
    dialog->comboBox()->setCurrentText(choice);
    dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    // settingApplied carries the id first and the stored value second.
    QVERIFY(applied.wait());
    QCOMPARE(applied.first().at(0).toInt(), id);
    QCOMPARE(applied.first().at(1).toInt(), value);
    // A setting goes out framed just as the box reports one: "settingdata", the encoded record,
    // "setting end".
    QCOMPARE(received, "settingdata" + SettingsRecord::encode(id, value) + "setting end");
    // The box's stored values in the same id order as the dialogs.
    const int stored[] = {box->protocol().breakTime(), box->protocol().markAfterBreak(),
                          box->protocol().coefficientCode()};
    QCOMPARE(stored[id - 1], value);
    QCOMPARE(user->boxes.size(), 1); // no warning, no second read
}

void TestBoxLink::factoryReset()
{
    box->protocol().feed("settingdata" + SettingsRecord::encode(1, 1000) + "setting end");
    connectToBox();
    received.clear();

    // With answer 1 the reset is declined and nothing is written; with answer 0 it goes ahead.
    user->answer = 1;
    window->menuWindow->ui->actionFactory_Reset->trigger();
    QCOMPARE(user->boxes.last().title, QStringLiteral("Factory Reset"));
    QCOMPARE(user->boxes.last().text, QStringLiteral("Factory Reset\uFF1F"));
    expectNothingSent();

    user->answer = 0;
    QSignalSpy applied(box.get(), &PtyBox::settingApplied);
    window->menuWindow->ui->actionFactory_Reset->trigger();
    QVERIFY(applied.wait());
    // The reset is a single settings frame with a fixed payload; the box's break time returns to
    // FactoryBreakTime although the connect reported 1000.
    QCOMPARE(received, QByteArray("settingdata") + QByteArray::fromHex("000400010001") + "setting end");
    QCOMPARE(box->protocol().breakTime(), BoxProtocol::FactoryBreakTime);
}

void TestBoxLink::unplugWhileConnected()
{
    connectToBox();
    // Losing the other end makes the window drop the link on its own: Connect again, port closed,
    // device list enabled, yet unlike a user's disconnect the table stays on screen.
    box->unplug();
    QTRY_COMPARE(button("connectButton")->text(), QStringLiteral("Connect"));
    QVERIFY(!window->serialPort->isOpen());
    QVERIFY(deviceList()->isEnabled());
    QCOMPARE(tableRecords(*window), boxRecords());
}

void TestBoxLink::silentBox()
{
    // A silent box receives bytes but never answers.
    box->setSilent(true);
    QTest::mouseClick(button("connectButton"), Qt::LeftButton);
    QCOMPARE(button("connectButton")->text(), QStringLiteral("Disconnect"));
    // Only the greeting goes out; the settings and upload requests wait for an answer that never
    // comes.
    QTRY_COMPARE(received, QByteArray("hello"));
    received.clear();
    expectNothingSent(); // the box had all the time of this round trip to answer
    // No table loaded and no message box shown.
    QCOMPARE(window->ruleModel->rowCount(), 0);
    QVERIFY(user->boxes.isEmpty());
    QTest::mouseClick(button("connectButton"), Qt::LeftButton);
    QCOMPARE(button("connectButton")->text(), QStringLiteral("Connect"));
}

void TestBoxLink::disconnectEmptiesTables()
{
    connectToBox();
    QTest::mouseClick(button("connectButton"), Qt::LeftButton);
    QCOMPARE(button("connectButton")->text(), QStringLiteral("Connect"));
    QVERIFY(!window->serialPort->isOpen());
    // A user's disconnect empties both models, unlike an unplug.
    QCOMPARE(window->ruleModel->rowCount(), 0);
    QCOMPARE(window->remarkModel->rowCount(), 0);

    // The simulated box stays listed, and connecting again reads the table again.
    window->serialPort->initPort();
    QCOMPARE(deviceList()->currentText(), SimulatedBox);
    QTest::mouseClick(button("connectButton"), Qt::LeftButton);
    // Two because the boxes shown during the first connection are still counted.
    QTRY_COMPARE(boxCount(QStringLiteral("Read successfully!")), 2);
    QTRY_COMPARE(window->ruleModel->rowCount(), RuleTable::RowCount);
    QCOMPARE(window->remarkModel->rowCount(), RuleTable::RowCount);
}

void TestBoxLink::readSurvivesAnyCut_data()
{
    QTest::addColumn<QList<qsizetype>>("cuts");
    QTest::addColumn<quint32>("seed");
    // Offsets count from the box's first reply; ConnectReplies bytes come before the table, so
    // table + N is byte N of the table stream.
    const qsizetype table = ConnectReplies;
    QTest::newRow("inside the end marker") << QList<qsizetype>{table + 24836} << 0u;
    QTest::newRow("every byte of the end marker")
        << QList<qsizetype>{table + 24832, table + 24833, table + 24834, table + 24835, table + 24836,
                            table + 24837, table + 24838, table + 24839, table + 24840, table + 24841,
                            table + 24842, table + 24843}
        << 0u;
    // Offsets 1, 20 and 30 fall inside the connect replies, all below ConnectReplies; table + 7
    // and table + 18 fall at the start of the table stream.
    QTest::newRow("inside the header and the replies") << QList<qsizetype>{1, 20, 30, table + 7, table + 18} << 0u;
    QTest::newRow("random, seed 3") << QList<qsizetype>{} << 3u;
    QTest::newRow("random, seed 11") << QList<qsizetype>{} << 11u;
}

void TestBoxLink::readSurvivesAnyCut()
{
    QFETCH(QList<qsizetype>, cuts);
    QFETCH(quint32, seed);
    box->setCuts(cuts);
    // A nonzero seed adds random cuts to the listed ones; rows with seed 0 use only their listed
    // offsets.
    if (seed)
        box->setRandomCuts(seed, 2000);
    connectToBox();
    // Whatever the cuts, the screen ends up with boxRecords() and only the one success box.
    QCOMPARE(tableRecords(*window), boxRecords());
    QCOMPARE(user->boxes.size(), 1);
}

void TestBoxLink::brokenReadKeepsTheTable_data()
{
    // sent counts bytes of the Read's table, the second table the box sends.
    QTest::addColumn<qint64>("sent");   // bytes of the new table the box sends
    QTest::addColumn<bool>("unplug");
    QTest::addColumn<qint64>("waited"); // time that passes
    QTest::addColumn<QString>("warning");
    // No table at all waits out TimeOuts::TableStart, a stall mid-stream TimeOuts::StreamGap, and
    // an unplug lets no time pass.
    QTest::newRow("no table") << qint64(0) << false << BoxReceiver::TimeOuts::TableStart
                              << "The device did not send its table.";
    QTest::newRow("stops half way") << qint64(12000) << false << BoxReceiver::TimeOuts::StreamGap
                                    << "The table from the device stopped arriving part way";
    QTest::newRow("stops before the end marker") << qint64(24836) << false << BoxReceiver::TimeOuts::StreamGap
                                                 << "The table from the device stopped arriving part way";
    QTest::newRow("unplugged half way") << qint64(12000) << true << qint64(0)
                                        << "The connection to the device was lost while its table was being read.";
}

// The box falls silent or vanishes during a Read: a warning, and the former table and its
// remarks stay on screen.
void TestBoxLink::brokenReadKeepsTheTable()
{
    QFETCH(qint64, sent);
    QFETCH(bool, unplug);
    QFETCH(qint64, waited);
    QFETCH(QString, warning);
    // The box stops after its connect replies, the whole first table and sent bytes of the second;
    // for "stops half way" that is ConnectReplies + TableStream::Size + 12000.
    box->setStopAfter(ConnectReplies + TableStream::Size + sent);
    connectThenChangeTheBox();

    QTest::mouseClick(button("pushButton"), Qt::LeftButton);
    // Waiting first for the upload request and then for exactly sent bytes in the port's buffer
    // puts the read in the intended state before the unplug or time-out.
    QTRY_COMPARE(received, QByteArray("upload request"));
    QTRY_COMPARE(window->serialPort->rxBuffer().size(), sent);
    if (unplug)
        box->unplug();
    // With an unplug, advance(0) still makes the port check its time-outs.
    advance(waited);
    QTRY_COMPARE(warnings().size(), 1);
    QVERIFY2(warnings().first().startsWith(warning), qPrintable(warnings().first()));
    // Each of these warnings also says the screen kept its table.
    QVERIFY(warnings().first().contains("The table on screen was not changed."));
    QCOMPARE(boxCount(QStringLiteral("Read successfully!")), 1);
    QCOMPARE(tableRecords(*window), boxRecords());
    QCOMPARE(RuleTable::cellText(window->remarkModel, 0, 0), QStringLiteral("front"));
    // An unplug closes the link; a time-out leaves it open.
    QCOMPARE(button("connectButton")->text(), unplug ? QStringLiteral("Connect") : QStringLiteral("Disconnect"));
}

void TestBoxLink::damagedTableIsRefused()
{
    connectToBox();
    QByteArray changed = boxRecords();
    changed.replace(16, 8, QByteArray::fromHex("9000011400000000"));
    QList<QByteArray> records;
    for (int k = 0; k < TableStream::RecordCount; ++k)
        records << changed.mid(k * 8, 8);
    // build wraps the 8-byte records into a full stream; flipping the lowest bit of byte 5000
    // damages it without changing its length.
    QByteArray damaged = TableStream::build(records);
    damaged[5000] = char(damaged[5000] ^ 0x01);
    // examineBlock hands the port bytes as if they came off the line, skipping the box; the
    // warning is shown before the call returns.
    window->serialPort->examineBlock(damaged);
    QCOMPARE(warnings().size(), 1);
    QVERIFY(warnings().first().startsWith("The table from the device was damaged"));
    // Pending events run first, so a deferred update of the table would have landed before the
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(tableRecords(*window), boxRecords());
    QCOMPARE(boxCount(QStringLiteral("Read successfully!")), 1);
}

void TestBoxLink::connectTimesOut()
{
    box->setSilent(true);
    QTest::mouseClick(button("connectButton"), Qt::LeftButton);
    QTRY_COMPARE(received, QByteArray("hello"));
    // One millisecond short of TimeOuts::Acceptance gives no warning; the next millisecond reaches
    // the limit, and the window warns and closes the port.
    advance(BoxReceiver::TimeOuts::Acceptance - 1);
    QVERIFY(warnings().isEmpty());
    advance(1);
    QCOMPARE(warnings().size(), 1);
    QVERIFY(warnings().first().startsWith("The device did not answer the connection request."));
    QCOMPARE(button("connectButton")->text(), QStringLiteral("Connect"));
    QVERIFY(!window->serialPort->isOpen());
}

// The pieces go out from the event loop: the notice shows its progress while the window
// keeps working, and every other exchange waits.
void TestBoxLink::setKeepsTheWindowAlive()
{
    connectToBox();
    QSignalSpy progress(window->serialPort, &SerialPort::sendingProgress);
    QSignalSpy stored(box.get(), &PtyBox::tableStored);
    received.clear();
    QTest::mouseClick(button("pushButton_2"), Qt::LeftButton);
    // Only the first piece has gone out when the click returns; the rest follow from the event
    // loop.
    QCOMPARE(progress.count(), 1); // only the first piece has gone out
    QVERIFY(window->serialPort->busyNotice->isVisible());
    auto *bar = window->serialPort->busyNotice->findChild<QProgressBar *>();
    QVERIFY(bar && bar->isVisible());
    QVERIFY(bar->value() < 5);
    // All four buttons stay disabled while the table is being sent.
    for (const char *name : {"connectButton", "pushButton", "pushButton_2", "clearButton"})
        QVERIFY2(!button(name)->isEnabled(), name);
    // A connect request during the Set gets only a request to wait.
    window->is_connect(1);
    QCOMPARE(warnings(), QStringList{"Please wait until the configuration has been sent to the device."});

    // The bar reaches 50 while isSending is still true, so events are handled mid-Set.
    QTRY_VERIFY(bar->value() >= 50); // the window handles events half way through
    QVERIFY(window->serialPort->isSending());
    // One figure everywhere, and the notice informs rather than warns.
    QCOMPARE(window->statusLine->progressBar->value(), bar->value());
    QCOMPARE(window->serialPort->busyNotice->icon(), QMessageBox::Information);
    QCOMPARE(window->serialPort->busyNotice->text(), QStringLiteral("Data is being sent..."));
    QVERIFY(stored.wait());
    QCOMPARE(received, window->tableStream);
    QCOMPARE(progress.count(), 98);
    QTRY_COMPARE(boxCount(QStringLiteral("Product is configured successfully!")), 1);
    QVERIFY(!window->serialPort->busyNotice->isVisible());
    for (const char *name : {"connectButton", "pushButton", "pushButton_2", "clearButton"})
        QVERIFY2(button(name)->isEnabled(), name);
}

void TestBoxLink::unconfirmedSetTimesOut()
{
    connectToBox();
    box->setSilent(true);
    // sendingFinished with true means every byte went out; the box's confirmation is still
    // awaited.
    QSignalSpy finished(window->serialPort, &SerialPort::sendingFinished);
    QTest::mouseClick(button("pushButton_2"), Qt::LeftButton);
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toBool(), true);
    // The notice stays up until TimeOuts::Confirmation is reached, one millisecond after this
    // point.
    advance(BoxReceiver::TimeOuts::Confirmation - 1);
    QVERIFY(warnings().isEmpty());
    QVERIFY(window->serialPort->busyNotice->isVisible());
    advance(1);
    QCOMPARE(warnings().size(), 1);
    QVERIFY(warnings().first().startsWith("The device did not confirm that it stored the configuration."));
    QVERIFY(!window->serialPort->busyNotice->isVisible());
    QVERIFY(button("pushButton_2")->isEnabled());

    // The box confirms after all: the user learns it; no success box claims a fresh Set.
    window->serialPort->examineBlock("download success");
    QCOMPARE(boxCount(QStringLiteral("Product is configured successfully!")), 0);
    QCOMPARE(user->boxes.last().title, QStringLiteral("operate successfully"));
    QCOMPARE(user->boxes.last().icon, Messages::Icon::Information);
    QVERIFY(user->boxes.last().text.startsWith("The device has confirmed the last configuration after all"));
    const qsizetype shown = user->boxes.size();
    window->serialPort->examineBlock("download success");
    QCOMPARE(user->boxes.size(), shown);
}

void TestBoxLink::strayDownloadSuccessIsIgnored()
{
    // With no link open, then while idle, then in noise before a Read's stream.
    window->serialPort->examineBlock("download success");
    connectToBox();
    window->serialPort->examineBlock("xx download success yy");
    QTest::mouseClick(button("pushButton"), Qt::LeftButton);
    window->serialPort->examineBlock("download success");
    QTRY_COMPARE(boxCount(QStringLiteral("Read successfully!")), 2);
    QCOMPARE(boxCount(QStringLiteral("Product is configured successfully!")), 0);
}

void TestBoxLink::setClearsAStaleComparison()
{
    connectThenChangeTheBox();
    // The same comparison the menu action starts, called on the device session directly.
    window->device->compareWithBox();
    QTRY_VERIFY(window->compareBar->countLabel->text().contains(QStringLiteral("differs from the box")));
    QSignalSpy stored(box.get(), &PtyBox::tableStored);
    QTest::mouseClick(button("pushButton_2"), Qt::LeftButton);
    QVERIFY(stored.wait());
    QTRY_COMPARE(boxCount(QStringLiteral("Product is configured successfully!")), 1);
    // After the Set, the bar stays visible but reports that box and screen match, so row 2 no
    // longer differs.
    QVERIFY(!window->compareBar->isHidden());
    QCOMPARE(window->compareBar->countLabel->text(), QStringLiteral("The box holds the same rules as the screen."));
    QVERIFY(!window->compareBar->differs(2, RuleTable::Dmx));
}

// The line follows the link, a Set and a Read as they happen, with no timer of its own.
void TestBoxLink::statusLineShowsTheLinkAndASet()
{
    // The status line owns no QTimer; it changes only in response to the link's signals.
    QVERIFY(window->statusLine->findChildren<QTimer *>().isEmpty());
    StatusLine *line = window->statusLine;
    QCOMPARE(line->linkLabel->text(), QStringLiteral("Not connected"));
    connectToBox();
    QVERIFY2(line->linkLabel->text().startsWith(QStringLiteral("Connected: ") + SimulatedBox),
             qPrintable(line->linkLabel->text()));
    // The progress bar is hidden while no Set or Read is under way.
    QVERIFY(line->progressBar->isHidden());

    QSignalSpy stored(box.get(), &PtyBox::tableStored);
    QTest::mouseClick(button("pushButton_2"), Qt::LeftButton);
    QVERIFY(!line->progressBar->isHidden());
    // A Set shows "Set %p%", a Read "Read %p%".
    QCOMPARE(line->progressBar->format(), QStringLiteral("Set %p%"));
    QVERIFY(line->progressBar->value() < 5);
    QVERIFY(stored.wait());
    QTRY_COMPARE(boxCount(QStringLiteral("Product is configured successfully!")), 1);
    QVERIFY(line->progressBar->isHidden());
}

void TestBoxLink::statusLineShowsAReadSoFar()
{
    const qint64 sent = 10000;
    box->setStopAfter(ConnectReplies + TableStream::Size + sent);
    connectThenChangeTheBox();
    StatusLine *line = window->statusLine;

    QTest::mouseClick(button("pushButton"), Qt::LeftButton);
    QTRY_COMPARE(window->serialPort->rxBuffer().size(), sent);
    QVERIFY(!line->progressBar->isHidden());
    QCOMPARE(line->progressBar->format(), QStringLiteral("Read %p%"));
    // Integer percentage of the stream received so far: sent * 100 / TableStream::Size, truncated.
    QCOMPARE(line->progressBar->value(), int(sent * 100 / TableStream::Size));

    // One millisecond past TimeOuts::StreamGap ends the stalled read; the bar hides with the
    // warning.
    advance(BoxReceiver::TimeOuts::StreamGap + 1);
    QTRY_COMPARE(warnings().size(), 1);
    QVERIFY(line->progressBar->isHidden());
}

QTEST_MAIN(TestBoxLink)
void TestBoxLink::unsavedChangesAskFirst_data()
{
    QTest::addColumn<QByteArray>("buttonName");
    // Each answer list is consumed in order by the fake user's boxes.
    QTest::addColumn<QList<int>>("answers"); // "Read" asks its own question first; then 1 Discard, 2 Cancel
    QTest::addColumn<bool>("kept");
    QTest::newRow("disconnect, cancel") << QByteArray("connectButton") << QList<int>{2} << true;
    QTest::newRow("disconnect, discard") << QByteArray("connectButton") << QList<int>{1} << false;
    QTest::newRow("read, cancel") << QByteArray("pushButton") << QList<int>{0, 2} << true;
    QTest::newRow("read, discard") << QByteArray("pushButton") << QList<int>{0, 1} << false;
}

void TestBoxLink::unsavedChangesAskFirst()
{
    QFETCH(QByteArray, buttonName);
    QFETCH(QList<int>, answers);
    QFETCH(bool, kept);
    connectToBox();
    {
        // The edit is made inside an EditHistory::Step whose scope ends at the closing brace,
        // after which the history is no longer clean.
        EditHistory::Step step(window->editHistory, QStringLiteral("remark"));
        window->remarkModel->item(4)->setText(QStringLiteral("unsaved"));
    }
    QVERIFY(!window->editHistory->isClean());
    // Cleared so texts() sees only the questions asked by this click.
    user->boxes.clear();
    user->answers = answers;
    QTest::mouseClick(button(buttonName.constData()), Qt::LeftButton);
    QVERIFY(user->texts().contains(QStringLiteral("The table has unsaved changes.\nDo you want to save them?")));
    // Cancel keeps the link and the unsaved remark; Discard lets the disconnect or the Read go on,
    // and both clear row 4's remark.
    if (kept) {
        QCOMPARE(button("connectButton")->text(), QStringLiteral("Disconnect"));
        QCOMPARE(RuleTable::cellText(window->remarkModel, 4, 0), QStringLiteral("unsaved"));
    } else {
        QTRY_VERIFY(RuleTable::cellText(window->remarkModel, 4, 0).isEmpty());
    }
}

#include "tst_boxlink.moc"

