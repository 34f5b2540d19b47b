// The firmware upgrade dialog in the main window, against the simulated box in upgrade mode
// over a pseudo-terminal and a local HTTPS server.
#include "testsupport.h"
#include "httpstestserver.h"
#include "ptybox.h"
#include "serialport.h"
#include "upgrade_dialog.h"
#include "widget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTest>

#include <memory>

namespace {

// The same paths FirmwareInfo::updateInfoPath and imagePath produce, so the test server answers
// exactly what the dialog requests.
const QString InfoPath = QStringLiteral("/download/Product/ZKQ-1024/Update/ZKQ-1024_Update.txt");
const QString ImagePath = QStringLiteral("/download/Product/ZKQ-1024/Update/ZKQ-1024_V1.0.4.bin");
// Names V1.0.4, one step above the V1.0.3 the simulated box reports, so the dialog offers an
// update with "Smoother fades" as its notes.
const QByteArray NewerFirmware = "ZKQ-1024_V1.0.4;\nUpdate content:\nSmoother fades\n";
const QString UpgradeBox = QString::fromLatin1(PtyBox::UpgradeModeName);
const QString Success = QStringLiteral("Upgrade successful, please power on the device again.");
const QString Failure = QStringLiteral("升级过程中出现错误，请检查网络连接或联系技术支持。");

// Fills the image with bytes that change with their position, so a lost, doubled or reordered byte
// makes the received image differ. For example, byte 1 is 31, and byte 256 is 7936 ^ 1, truncated
// to char, which is 1.
QByteArray image(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31) ^ (i >> 8));
    return bytes;
}

} // namespace

// Each test function gets a fresh scratch dir, fake user, HTTPS server, simulated box and main
// window from init, and cleanup destroys them all.
class TestUpgradeDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void downloadedImageStartsAfterErase_data();
    void downloadedImageStartsAfterErase();
    void openedFileWaitsForUpgrade();
    void sameVersionFileIsNotErased();
    void refusedFiles_data();
    void refusedFiles();
    void emptyDownloadIsNotErased();
    void unreachableServerIsLogged();
    void normalModeBoxIsRefused();
    void mainWindowLinkIsLeftAlone();
    void closingReleasesThePort();
    void runningTransferIgnoresSecondStart();
    void unplugDuringTransfer();
    void abandonedDownloadFlashesNothing_data();
    void abandonedDownloadFlashesNothing();
    void imageDownloadShowsProgress();
    void certificateForAnotherHostIsRefused();

private:
    upgrade_Dialog *dialog() const { return window->upgradeDialog(); }
    // Finds a dialog widget by its object name; the result is null if no child has that name and
    // type.
    template <typename T> T *control(const char *name) const { return dialog()->findChild<T *>(QLatin1String(name)); }
    QString log() const { return control<QTextEdit>("textEdit")->toPlainText(); }
    // Opens the dialog from the menu and connects to the box in upgrade mode; the box
    // answers model and version, and the update check runs.
    void connectToBox();
    // Presets the fake user's answer to the file chooser, then presses the dialog's open-file
    // button, so the dialog receives the path without a real file dialog.
    void openFile(const QString &path);
    // Proves that the dialog sent the box nothing since `since` started recording: a probe
    // written now arrives first, so anything sent before it would be ahead of it.
    void expectNothingSentSince(const QSignalSpy &since);

    // Declared in creation order; cleanup resets them one by one in reverse.
    std::unique_ptr<ScratchDir> dir;
    std::unique_ptr<FakeUser> user;
    std::unique_ptr<HttpsTestServer> server;
    std::unique_ptr<PtyBox> box;
    std::unique_ptr<Widget> window;
};

// The server listens and is set up for downloads before the window exists. The box is switched to
// upgrade mode before it starts, so its first answers already come from upgrade mode. Its
// pseudo-terminal is then added to the dialog's device list under the upgrade-mode name.
void TestUpgradeDialog::init()
{
    dir = std::make_unique<ScratchDir>();
    user = std::make_unique<FakeUser>();
    server = std::make_unique<HttpsTestServer>();
    QVERIFY(server->listen());
    server->useForDownloads();
    box = std::make_unique<PtyBox>();
    box->protocol().setUpgradeMode(true);
    QVERIFY(box->start());
    window = std::make_unique<Widget>();
    dialog()->addFixedDevice(UpgradeBox, box->portName());
}

void TestUpgradeDialog::cleanup()
{
    // The window, which owns the serial port, goes first, before the box whose port it may still
    // hold, and before the server its downloads use.
    window.reset();
    box.reset();
    server.reset();
    user.reset();
    dir.reset();
}

void TestUpgradeDialog::connectToBox()
{
    window->show_ug_dlg_Dialog();
    QVERIFY(dialog()->isVisible());
    auto *devices = control<QComboBox>("comboBox");
    devices->setCurrentIndex(devices->findText(UpgradeBox));
    // The rest can run to its end within one wait: the log is read as the version arrives.
    QSignalSpy version(window->serialPort, &SerialPort::send_vesion);
    control<QPushButton>("pushButton")->click();
    // Once Connect is pressed, the port opens, the button turns into Disconnect, and the device
    // list locks.
    QVERIFY(window->serialPort->isOpen());
    QCOMPARE(control<QPushButton>("pushButton")->text(), QStringLiteral("Disconnect"));
    QVERIFY(!devices->isEnabled());
    QVERIFY(version.wait());
    QCOMPARE(dialog()->hardwareVersion, QStringLiteral("V1.0.3"));
    QCOMPARE(dialog()->productModel, QStringLiteral("ZKQ-1024"));
    // Only the start of the log is fixed; the SSL version text after it depends on the SSL library
    // in use.
    QVERIFY2(log().startsWith(QStringLiteral("Product Model:\nZKQ-1024\n\nHardware Version:\nV1.0.3\nSSL supported: Yes\nSSL version: ")),
             qPrintable(log()));
}

void TestUpgradeDialog::expectNothingSentSince(const QSignalSpy &since)
{
    const QByteArray probe("probe");
    window->serialPort->write(probe);
    // Joins the bytes of every received signal, in arrival order, that the spy has recorded.
    const auto sent = [&since] {
        QByteArray bytes;
        for (const QList<QVariant> &args : since)
            bytes += args.at(0).toByteArray();
        return bytes;
    };
    // Waits until the probe has arrived in full, then requires that nothing else was recorded
    // before it.
    QTRY_VERIFY(sent().endsWith(probe));
    QCOMPARE(sent(), probe);
}

void TestUpgradeDialog::openFile(const QString &path)
{
    user->fileAnswer = path;
    control<QPushButton>("pushButton_3")->click();
}

void TestUpgradeDialog::downloadedImageStartsAfterErase_data()
{
    // The sizes cover an image ending on a full chunk, one leaving a single byte for the last
    // chunk, and one smaller than a chunk.
    QTest::addColumn<int>("size");
    // The last chunk of 3,200 bytes is a full one: the transfer still ends as a success.
    QTest::newRow("last chunk full") << 3200;
    QTest::newRow("last chunk of one byte") << 3201;
    QTest::newRow("one chunk") << 10;
}

void TestUpgradeDialog::downloadedImageStartsAfterErase()
{
    QFETCH(int, size);
    const QByteArray firmware = image(size);
    server->serve(InfoPath, NewerFirmware);
    server->serve(ImagePath, firmware);
    connectToBox();
    // The fake user accepts the offer by default, so two boxes appear: the offer first, then the
    // success message after the flash.
    QTRY_COMPARE(user->boxes.size(), 2);
    const Messages::Box offer = user->boxes.first();
    QCOMPARE(offer.title, QStringLiteral("Update Available"));
    QCOMPARE(offer.text, QStringLiteral("The current version is ZKQ-1024_V1.0.3\nA new version is available: "
                                        "ZKQ-1024_V1.0.4\n\nUpdate Content:\nSmoother fades\n"));
    QCOMPARE(offer.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    QCOMPARE(user->boxes.last().text, Success);
    QCOMPARE(user->boxes.last().title, QStringLiteral("upgrade"));
    QTRY_COMPARE(box->protocol().receivedImage(), firmware);
    // The info file is fetched once, then the image once, in that order.
    QCOMPARE(server->requests.filter(QStringLiteral("ZKQ-1024")), (QStringList{InfoPath, ImagePath}));
    // A successful upgrade hides the dialog, closes the port, resets the progress bar and empties
    // the device list.
    QVERIFY(!dialog()->isVisible());
    QVERIFY(!window->serialPort->isOpen());
    QCOMPARE(control<QProgressBar>("progressBar")->value(), 0);
    QCOMPARE(control<QComboBox>("comboBox")->count(), 0);
}

void TestUpgradeDialog::openedFileWaitsForUpgrade()
{
    // The server reports the version the box already has, so the first box is "No new updates",
    // and only the local file can start an upgrade.
    server->serve(InfoPath, QByteArray("ZKQ-1024_V1.0.3;"));
    const QByteArray firmware = image(1000);
    const QString path = dir->file(QStringLiteral("ZKQ-1024_V1.0.9.bin"));
    writeFile(path, firmware);
    connectToBox();
    QTRY_COMPARE(user->texts(), QStringList{QStringLiteral("No new updates are available.")});
    openFile(path);
    QCOMPARE(user->fileRequests.first().title, QStringLiteral("选择文件"));
    QCOMPARE(user->fileRequests.first().filter, QStringLiteral("所有文件(*.*)"));
    // The erase is asked for first, naming the file and the box.
    QCOMPARE(user->boxes.size(), 2);
    QCOMPARE(user->boxes.last().title, QStringLiteral("Erase Firmware"));
    QVERIFY(user->boxes.last().text.contains(QStringLiteral("ZKQ-1024_V1.0.9.bin")));
    QVERIFY(user->boxes.last().text.contains(QStringLiteral("V1.0.3")));
    QCOMPARE(control<QLineEdit>("lineEdit")->text(), path);
    QVERIFY(log().endsWith(QStringLiteral("Erase sent: the box is erasing its firmware.")));
    // Pressed before the box reported the end of the erase, Upgrade says why it waits.
    control<QPushButton>("pushButton_4")->click();
    QVERIFY(!dialog()->transferRunning());
    QVERIFY(log().endsWith(QStringLiteral("Upgrade waits: the box has not reported the end of the erase yet.")));
    // The flag is set once the box reports that the erase has ended.
    QTRY_VERIFY(dialog()->transfer.eraseFinished);
    QVERIFY(log().endsWith(QStringLiteral("Erase finished.\nPress Upgrade to send the image.")));
    QVERIFY(!dialog()->transferRunning());
    // Even after the erase, nothing is streamed until Upgrade is pressed again.
    QVERIFY(box->protocol().receivedImage().isEmpty());
    control<QPushButton>("pushButton_4")->click();
    QTRY_VERIFY(user->texts().contains(Success));
    QTRY_COMPARE(box->protocol().receivedImage(), firmware);
    QVERIFY(!window->serialPort->isOpen());
}

void TestUpgradeDialog::sameVersionFileIsNotErased()
{
    server->serve(InfoPath, QByteArray("ZKQ-1024_V1.0.3;"));
    const QString path = dir->file(QStringLiteral("ZKQ-1024_V1.0.3.bin"));
    writeFile(path, image(500));
    connectToBox();
    // The single box is the no-update notice, from before the file was opened.
    QTRY_COMPARE(user->boxes.size(), 1);
    openFile(path);
    QCOMPARE(user->boxes.last().title, QStringLiteral("Warning"));
    QCOMPARE(user->boxes.last().text, QStringLiteral("The version number is the same! No upgrade required"));
    // Nothing was erased, so "Upgrade" streams nothing.
    QSignalSpy sent(box.get(), &PtyBox::received);
    control<QPushButton>("pushButton_4")->click();
    expectNothingSentSince(sent);
    QVERIFY(!dialog()->transferRunning());
    QVERIFY(box->protocol().receivedImage().isEmpty());
    QVERIFY(!dialog()->transfer.eraseFinished);
}

void TestUpgradeDialog::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    // A size of -1 means the file is never created, so opening it fails.
    QTest::newRow("empty") << "empty.bin" << qint64(0)
                           << "The firmware image is empty. The box was not erased and keeps its firmware.";
    // One byte over 4 MiB.
    QTest::newRow("too large") << "huge.bin" << qint64(4 * 1024 * 1024 + 1)
                               << "The image is too large to be firmware. The box was not erased and keeps its firmware.";
    QTest::newRow("cannot be opened") << "missing.bin" << qint64(-1) << "The file could not be opened:\n";
}

void TestUpgradeDialog::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, text);
    server->serve(InfoPath, QByteArray("ZKQ-1024_V1.0.3;"));
    const QString path = dir->file(name);
    if (size >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing sets the file length without writing any content.
        QVERIFY(file.resize(size));
    }
    connectToBox();
    QTRY_COMPARE(user->boxes.size(), 1);
    QSignalSpy sent(box.get(), &PtyBox::received);
    openFile(path);
    QCOMPARE(user->boxes.size(), 2);
    // Compared only at the start, since the open-failure text goes on with the reason the open
    // failed.
    QVERIFY(user->boxes.last().text.startsWith(text));
    expectNothingSentSince(sent);
    QVERIFY(!dialog()->transfer.eraseFinished);
}

// The offer is accepted, but the download is empty, so the dialog warns instead of erasing, and
// the port stays open.
void TestUpgradeDialog::emptyDownloadIsNotErased()
{
    server->serve(InfoPath, NewerFirmware);
    server->serve(ImagePath, QByteArray());
    connectToBox();
    // Started before the boxes, so it covers the accepted offer and the empty download.
    QSignalSpy sent(box.get(), &PtyBox::received);
    QTRY_COMPARE(user->boxes.size(), 2);
    QCOMPARE(user->boxes.last().text,
             QStringLiteral("The firmware image is empty. The box was not erased and keeps its firmware."));
    expectNothingSentSince(sent);
    QVERIFY(!dialog()->transfer.eraseFinished);
    QVERIFY(window->serialPort->isOpen());
}

// With the server closed, the info download fails; the dialog only logs it and shows no box.
void TestUpgradeDialog::unreachableServerIsLogged()
{
    server->close();
    connectToBox();
    QTRY_VERIFY(log().contains(QStringLiteral("Failed to download update file:")));
    QCOMPARE(user->boxes.size(), 0);
}

void TestUpgradeDialog::normalModeBoxIsRefused()
{
    dialog()->addFixedDevice(QString::fromLatin1(PtyBox::ProductName), box->portName());
    auto *devices = control<QComboBox>("comboBox");
    // Opened once, then opened again with the normal-mode device selected, the dialog refuses with
    // one warning and does not stay visible.
    window->show_ug_dlg_Dialog();
    devices->setCurrentIndex(devices->findText(QString::fromLatin1(PtyBox::ProductName)));
    window->show_ug_dlg_Dialog();
    QCOMPARE(user->boxes.size(), 1);
    QCOMPARE(user->boxes.first().title, QStringLiteral("Warring"));
    QCOMPARE(user->boxes.first().text,
             QStringLiteral("Please refer to the product manual to put the device into upgrade mode."));
    QVERIFY(!dialog()->isVisible());
}

void TestUpgradeDialog::mainWindowLinkIsLeftAlone()
{
    // The main window connects to the same pseudo-terminal first, so the port is already open when
    // the dialog's Connect is pressed.
    auto *mainDevices = window->findChild<QComboBox *>(QStringLiteral("comboBox_ComDevices"));
    window->serialPort->addFixedDevice(UpgradeBox, box->portName());
    mainDevices->setCurrentIndex(mainDevices->findText(UpgradeBox));
    window->findChild<QPushButton *>(QStringLiteral("connectButton"))->click();
    QVERIFY(window->isLinkConnected());
    window->show_ug_dlg_Dialog();
    control<QPushButton>("pushButton")->click();
    QCOMPARE(user->boxes.size(), 1);
    QCOMPARE(user->boxes.first().title, QStringLiteral("warning"));
    QVERIFY(window->serialPort->isOpen());
    QVERIFY(window->isLinkConnected());
    // The dialog's button stays on Connect, because its own connection was refused.
    QCOMPARE(control<QPushButton>("pushButton")->text(), QStringLiteral("Connect"));
    // Closing the dialog leaves the main window's link open.
    dialog()->close();
    QVERIFY(window->serialPort->isOpen());
}

void TestUpgradeDialog::closingReleasesThePort()
{
    server->serve(InfoPath, QByteArray("ZKQ-1024_V1.0.3;"));
    connectToBox();
    QTRY_COMPARE(user->boxes.size(), 1);
    // While the dialog holds the port, the main window's Connect leaves it alone.
    auto *mainConnect = window->findChild<QPushButton *>(QStringLiteral("connectButton"));
    mainConnect->click();
    QCOMPARE(user->boxes.size(), 2);
    QCOMPARE(user->boxes.last().title, QStringLiteral("warning"));
    QVERIFY(window->serialPort->isOpen());
    QCOMPARE(mainConnect->text(), QStringLiteral("Connect"));
    dialog()->close();
    // Closing the dialog closes the port that the dialog opened.
    QVERIFY(!window->serialPort->isOpen());
    QCOMPARE(control<QPushButton>("pushButton")->text(), QStringLiteral("Connect"));
    QVERIFY(log().isEmpty());
}

void TestUpgradeDialog::runningTransferIgnoresSecondStart()
{
    server->serve(InfoPath, QByteArray("ZKQ-1024_V1.0.3;"));
    // 40 times 64 bytes.
    const QByteArray firmware = image(64 * 40);
    const QString path = dir->file(QStringLiteral("new.bin"));
    writeFile(path, firmware);
    connectToBox();
    QTRY_COMPARE(user->boxes.size(), 1);
    openFile(path);
    QTRY_VERIFY(dialog()->transfer.eraseFinished);
    control<QPushButton>("pushButton_4")->click();
    QVERIFY(dialog()->transferRunning());
    // Connect, open-file and Upgrade are all disabled while bytes stream.
    for (const char *name : {"pushButton", "pushButton_3", "pushButton_4"})
        QVERIFY2(!control<QPushButton>(name)->isEnabled(), name);
    // Neither a second start, nor a new file, nor closing the dialog touches the transfer.
    dialog()->on_pushButton_4_clicked();
    dialog()->on_pushButton_3_clicked();
    dialog()->rec_erase_flag(true);
    dialog()->close();
    // Still one, so the open-file slot asked for no new file during the transfer.
    QCOMPARE(user->fileRequests.size(), 1);
    QTRY_VERIFY(user->texts().contains(Success));
    QTRY_COMPARE(box->protocol().receivedImage(), firmware);
}

void TestUpgradeDialog::unplugDuringTransfer()
{
    server->serve(InfoPath, QByteArray("ZKQ-1024_V1.0.3;"));
    const QString path = dir->file(QStringLiteral("new.bin"));
    // 32,000 bytes. The unplug comes after at least 640 have arrived, so the transfer is cut off
    // midway.
    writeFile(path, image(64 * 500));
    connectToBox();
    QTRY_COMPARE(user->boxes.size(), 1);
    openFile(path);
    QTRY_VERIFY(dialog()->transfer.eraseFinished);
    control<QPushButton>("pushButton_4")->click();
    QTRY_VERIFY(box->protocol().receivedImage().size() >= 640);
    box->unplug();
    QTRY_VERIFY(!dialog()->transferRunning());
    QCOMPARE(user->boxes.last().title, QStringLiteral("升级失败"));
    QCOMPARE(user->boxes.last().text, Failure);
    // The failure is reported once, although the unplug ends both the port and the transfer.
    QCOMPARE(user->texts().count(Failure), 1);
    QVERIFY(!dialog()->isVisible());
    QVERIFY(!window->serialPort->isOpen());
}

void TestUpgradeDialog::abandonedDownloadFlashesNothing_data()
{
    QTest::addColumn<bool>("closeDialog");
    QTest::newRow("dialog closed") << true;
    QTest::newRow("disconnected") << false;
}

void TestUpgradeDialog::abandonedDownloadFlashesNothing()
{
    QFETCH(bool, closeDialog);
    // A slow server: half the image comes at once, the rest when the test lets it go.
    HttpsTestServer::Route slow{image(3200)};
    slow.holdAfter = 1600;
    server->serve(InfoPath, NewerFirmware);
    server->serve(ImagePath, slow);
    // Shared, so the list outlives the lambda copy held by the connection, and the test can still
    // read it.
    auto ended = std::make_shared<QStringList>();
    auto *network = dialog()->findChild<QNetworkAccessManager *>();
    const auto recording = connect(network, &QNetworkAccessManager::finished, this,
                                   [ended](QNetworkReply *reply) { *ended << reply->url().path(); });
    connectToBox();
    QTRY_VERIFY(server->requests.contains(ImagePath));
    if (closeDialog) {
        dialog()->close();
    } else {
        control<QPushButton>("pushButton")->click();
        QVERIFY(log().endsWith(QStringLiteral("The firmware download was stopped: the box was disconnected.")));
    }
    QVERIFY(!window->serialPort->isOpen());
    // Opened again and connected, the user declines the same offer.
    user->answer = 1;
    connectToBox();
    QTRY_COMPARE(user->boxes.size(), 2);
    QCOMPARE(user->boxes.last().title, QStringLiteral("Update Available"));
    QSignalSpy sent(box.get(), &PtyBox::received);
    // Lets the image download from the abandoned session finish. The wait below makes sure its
    // reply has ended before the test checks that it flashed nothing.
    server->release();
    QTRY_VERIFY(ended->contains(ImagePath));
    disconnect(recording);
    expectNothingSentSince(sent);
    QVERIFY(box->protocol().receivedImage().isEmpty());
    QVERIFY2(!log().contains(QStringLiteral("Erase")), qPrintable(log()));
    // Neither an erase is waiting nor an image kept from the abandoned download.
    QVERIFY(!dialog()->transfer.erasePending());
    QVERIFY(dialog()->transfer.firmwareImage.isEmpty());
}

void TestUpgradeDialog::imageDownloadShowsProgress()
{
    const QByteArray firmware = image(3200);
    HttpsTestServer::Route slow{firmware};
    slow.holdAfter = 1600;
    server->serve(InfoPath, NewerFirmware);
    server->serve(ImagePath, slow);
    connectToBox();
    auto *bar = control<QProgressBar>("progressBar");
    // 1,600 of 3,200 bytes arrived, which is 50 percent.
    QTRY_COMPARE(bar->value(), 50);
    server->release();
    QTRY_VERIFY(user->texts().contains(Success));
    QTRY_COMPARE(box->protocol().receivedImage(), firmware);
}

void TestUpgradeDialog::certificateForAnotherHostIsRefused()
{
    // Common name 127.0.0.1, but its alternative names hold only wrong.invalid.
    server = std::make_unique<HttpsTestServer>(QStringLiteral("wrong_san"));
    QVERIFY(server->listen());
    server->useForDownloads();
    server->serve(InfoPath, NewerFirmware);
    server->serve(ImagePath, image(100));
    connectToBox();
    QTRY_VERIFY2(log().contains(QStringLiteral("Failed to download update file:\nSSL handshake failed: ")), qPrintable(log()));
    QCOMPARE(user->boxes.size(), 0);
    // The info download already failed, so the image is never requested.
    QVERIFY(!server->requests.contains(ImagePath));
}

// Unlike the firmware info tests, this one creates an application object, because it builds
// widgets and runs network and serial I/O.
QTEST_MAIN(TestUpgradeDialog)
#include "tst_upgradedialog.moc"
