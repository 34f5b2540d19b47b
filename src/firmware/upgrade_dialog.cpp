#include "upgrade_dialog.h"
#include "ui_upgrade_dialog.h"

#include "devicelist.h"
#include "downloadprogress.h"
#include "downloadserver.h"
#include "firmwareinfo.h"
#include "messages.h"
#include "serialport.h"
#include "upgradereplies.h"
#include "usbscan.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSerialPortInfo>
#include <QTimer>

namespace {

constexpr int BaudRate = 115200;
constexpr quint8 AskModel = 1;
constexpr quint8 Erase = 2;

// The serial ports of USB devices, with the ids and product string the system reports.
QList<DeviceList::Port> usbSerialPorts()
{
    QList<DeviceList::Port> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (info.hasProductIdentifier() && info.hasVendorIdentifier())
            ports << DeviceList::Port{info.portName(), true, info.productIdentifier(), info.vendorIdentifier(),
                                      info.description()};
    }
    return ports;
}

} // namespace

upgrade_Dialog::upgrade_Dialog(SerialPort *serialPort, QWidget *parent)
    : QDialog(parent), serialPort(serialPort), ui(new Ui::upgrade_Dialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    network = new QNetworkAccessManager(this);
    chunkTimer = new QTimer(this);
    chunkTimer->setSingleShot(true);
    chunkTimer->setTimerType(Qt::PreciseTimer);
    connect(chunkTimer, &QTimer::timeout, this, &upgrade_Dialog::sendNextChunk);
    clock.start();
    updateControls();
}

upgrade_Dialog::~upgrade_Dialog()
{
    delete ui;
}

void upgrade_Dialog::setMainLinkCheck(std::function<bool()> isMainLinkConnected)
{
    mainLinkConnected = std::move(isMainLinkConnected);
}

void upgrade_Dialog::addFixedDevice(const QString &text, const QString &portName)
{
    fixedDevices << text;
    fixedPorts << portName;
    ui->comboBox->addItem(text, portName);
}

void upgrade_Dialog::com_upgrade()
{
    QStringList existing;
    for (int i = 0; i < ui->comboBox->count(); ++i)
        existing << ui->comboBox->itemText(i);
    // A box in upgrade mode carries no brand: every USB serial device is a candidate, under
    // the product string the USB scan read or, when it could not open the device, the one
    // the system reports.
    const DeviceList::Changes changes =
        DeviceList::update(ListDevices("", 1), usbSerialPorts(), existing, QString(), fixedDevices);
    for (const DeviceList::Item &item : changes.append)
        ui->comboBox->addItem(item.text, item.portName);
    for (const QString &text : changes.remove)
        ui->comboBox->removeItem(ui->comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // A list emptied by an earlier success lists its fixed devices again.
    for (int i = 0; i < fixedDevices.size(); ++i) {
        if (ui->comboBox->findText(fixedDevices.at(i), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            ui->comboBox->addItem(fixedDevices.at(i), fixedPorts.value(i));
    }
    updateControls();
}

void upgrade_Dialog::show_page()
{
    show();
    // Boxes in normal mode carry the maker's brand in their product name.
    if (ui->comboBox->currentText().contains(QLatin1String("vani"))) {
        clean_text();
        Messages::warning(QStringLiteral("Warring"),
                          QStringLiteral("Please refer to the product manual to put the device into upgrade mode."), this);
        hide();
    }
}

void upgrade_Dialog::clean_text()
{
    ui->textEdit->clear();
}

bool upgrade_Dialog::ownsOpenPort() const
{
    return ownsPort && serialPort->isOpen();
}

void upgrade_Dialog::log(const QString &line)
{
    ui->textEdit->append(line);
}

void upgrade_Dialog::updateControls()
{
    const bool open = ownsOpenPort();
    const bool running = transfer.running();
    ui->comboBox->setEnabled(!open);
    ui->pushButton->setText(open ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    ui->pushButton->setEnabled(!running);
    ui->pushButton_3->setEnabled(!running);
    ui->pushButton_4->setEnabled(!running);
}

void upgrade_Dialog::on_pushButton_clicked()
{
    if (transfer.running())
        return;
    if (ownsOpenPort()) {
        const bool downloading = imageReply;
        closeOwnPort();
        if (downloading)
            log(QStringLiteral("The firmware download was stopped: the box was disconnected."));
        return;
    }
    // One port, one owner: opening it here would cut the main window's link behind its back.
    if ((mainLinkConnected && mainLinkConnected()) || serialPort->isOpen()) {
        Messages::warning(QStringLiteral("warning"),
                          QStringLiteral("The device is connected in the main window. "
                                         "Please disconnect it there before upgrading."),
                          this);
        return;
    }
    ownsPort = serialPort->open(ui->comboBox->currentData().toString(), BaudRate);
    updateControls();
    if (ownsPort) {
        serialPort->write(UpgradeReplies::command(AskModel));
        serialPort->flushOutput();
    }
}

void upgrade_Dialog::closeOwnPort()
{
    if (ownsOpenPort()) {
        // What is still queued for the box goes out before the port closes: only the input
        // is discarded, the end of an image must not be.
        while (serialPort->bytesToWrite() > 0 && serialPort->waitForBytesWritten(1000)) {
        }
        serialPort->clear(QSerialPort::Input);
        serialPort->close();
    }
    ownsPort = false;
    // Whatever was asked or loaded for that box is not flashed onto the next one.
    ++connection;
    dropRequest(infoReply);
    dropRequest(imageReply);
    transfer.forget();
    if (!transfer.running()) {
        ui->lineEdit->clear();
        DownloadProgress::reset(ui->progressBar);
    }
    updateControls();
}

void upgrade_Dialog::dropRequest(QPointer<QNetworkReply> &reply)
{
    QNetworkReply *dropped = reply;
    reply = nullptr;
    if (!dropped)
        return;
    dropped->disconnect(this);
    dropped->abort();
    dropped->deleteLater();
}

void upgrade_Dialog::rec_zkq(QString ZKQ)
{
    // The link parses every block: texts from a box the main window talks to are not ours.
    if (!ownsOpenPort())
        return;
    log(QStringLiteral("Product Model:"));
    log(ZKQ);
    log(QString());
    productModel = ZKQ;
}

void upgrade_Dialog::rec_version(QString version)
{
    if (!ownsOpenPort())
        return;
    log(QStringLiteral("Hardware Version:"));
    log(version);
    hardwareVersion = version;
    const bool ssl = DownloadServer::sslSupported();
    log(QStringLiteral("SSL supported: %1").arg(ssl ? QStringLiteral("Yes") : QStringLiteral("No")));
    if (ssl)
        log(QStringLiteral("SSL version: ") + DownloadServer::sslVersion());
    else
        log(QStringLiteral("请检查 OpenSSL DLL 是否存在或版本是否匹配。"));
    dropRequest(infoReply);
    QNetworkReply *reply = DownloadServer::get(network, FirmwareInfo::updateInfoPath());
    infoReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, version] { updateInfoFinished(reply, version); });
}

void upgrade_Dialog::updateInfoFinished(QNetworkReply *reply, const QString &boxVersion)
{
    reply->deleteLater();
    if (reply != infoReply)
        return;
    infoReply = nullptr;
    const QString error = DownloadServer::errorText(reply);
    if (!error.isEmpty()) {
        log(QStringLiteral("Failed to download update file:"));
        log(error);
        log(DownloadServer::sslVersion());
        return;
    }
    // An answer that comes after the dialog let go of the box offers nothing for it.
    if (!ownsOpenPort())
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    const FirmwareInfo::Latest latest = FirmwareInfo::parse(text);
    if (!FirmwareInfo::offersUpdate(boxVersion, latest.name)) {
        Messages::information(QStringLiteral("No Update"), QStringLiteral("No new updates are available."), this);
        return;
    }
    const QString offer = QStringLiteral("The current version is ZKQ-1024_%1\n").arg(boxVersion)
                          + QStringLiteral("A new version is available: %1\n\n%2")
                                .arg(latest.name, QStringLiteral("Update Content:\n") + latest.notes);
    // A new offer replaces an earlier one, and the image that one was fetching.
    dropRequest(imageReply);
    const int askedFor = connection;
    const int answer = Messages::show({Messages::Icon::None, QStringLiteral("Update Available"), offer,
                                       {QStringLiteral("OK"), QStringLiteral("Cancel")}, nullptr});
    if (answer != 0 || askedFor != connection || !ownsOpenPort())
        return;
    QNetworkReply *image = DownloadServer::get(network, FirmwareInfo::imagePath(latest.name));
    imageReply = image;
    // The body stays in the reply until it is complete; what has come so far is told on
    // every arrival, as the toolkit's own progress reports are held back while bytes trickle.
    connect(image, &QNetworkReply::readyRead, this, [this, image] {
        const qint64 received = image->bytesAvailable();
        // A reply far larger than any firmware is given up before it fills the memory.
        if (received > FirmwareInfo::MaxImageSize) {
            DownloadServer::abort(image, QStringLiteral("The image is too large to be firmware."));
            return;
        }
        DownloadProgress::show(ui->progressBar, received, DownloadServer::expectedSize(image));
    });
    connect(image, &QNetworkReply::finished, this, [this, image] { imageDownloadFinished(image); });
    log(QStringLiteral("Update Information:"));
    log(text);
    log(DownloadServer::sslVersion());
    log(QStringLiteral("Downloading %1.bin ...").arg(latest.name));
}

void upgrade_Dialog::imageDownloadFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    // Only the image of the offer the user accepted for the box connected now is flashed.
    if (reply != imageReply)
        return;
    imageReply = nullptr;
    DownloadProgress::reset(ui->progressBar);
    const QString error = DownloadServer::errorText(reply);
    if (!error.isEmpty()) {
        log(QStringLiteral("下载 Bin 文件失败：") + error);
        return;
    }
    if (!ownsOpenPort())
        return;
    const QByteArray image = reply->readAll();
    log(QStringLiteral("Download finished: %1 bytes.").arg(image.size()));
    if (reportLoad(transfer.load(image, true)))
        sendErase();
}

bool upgrade_Dialog::reportLoad(UpgradeTransfer::Load result)
{
    switch (result) {
    case UpgradeTransfer::Load::Accepted:
        return true;
    case UpgradeTransfer::Load::Busy:
        log(QStringLiteral("An upgrade is running: the new image was not used."));
        return false;
    case UpgradeTransfer::Load::Empty:
        // Erasing the box and then sending nothing would leave it without firmware.
        log(QStringLiteral("The firmware image is empty: the box was not erased."));
        Messages::warning(QStringLiteral("Warning"),
                          QStringLiteral("The firmware image is empty. The box was not erased and keeps its firmware."), this);
        return false;
    case UpgradeTransfer::Load::TooLarge:
        log(QStringLiteral("The firmware image is too large: the box was not erased."));
        Messages::warning(QStringLiteral("Warning"),
                          QStringLiteral("The image is too large to be firmware. The box was not erased and keeps its firmware."), this);
        return false;
    }
    return false;
}

void upgrade_Dialog::sendErase()
{
    serialPort->write(UpgradeReplies::command(Erase));
    serialPort->flushOutput();
    transfer.eraseSent();
    log(QStringLiteral("Erase sent: the box is erasing its firmware."));
}

void upgrade_Dialog::on_pushButton_3_clicked()
{
    if (transfer.running())
        return;
    if (!ownsOpenPort()) {
        Messages::notConnected(this);
        return;
    }
    const QString path = Messages::openFileName(LastFolders::Kind::Firmware, QStringLiteral("选择文件"), QStringLiteral("所有文件(*.*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Messages::warning(QStringLiteral("Warning"),
                          QStringLiteral("The file could not be opened:\n%1\n%2").arg(path, file.errorString()), this);
        return;
    }
    // Checked before reading, so a huge file is never read whole.
    if (file.size() > FirmwareInfo::MaxImageSize) {
        reportLoad(UpgradeTransfer::Load::TooLarge);
        return;
    }
    const QByteArray image = file.readAll();
    file.close();
    if (!reportLoad(transfer.load(image, false)))
        return;
    ui->lineEdit->setText(path);
    if (FirmwareInfo::sameVersionFile(QFileInfo(path).fileName(), productModel, hardwareVersion)) {
        Messages::warning(QStringLiteral("Warning"), QStringLiteral("The version number is the same! No upgrade required"), this);
        return;
    }
    // Erasing is destructive: the user sees what is about to be replaced by what.
    if (!Messages::confirm(QStringLiteral("Erase the firmware of the box %1 %2 and replace it with %3?")
                               .arg(productModel, hardwareVersion, QFileInfo(path).fileName()),
                           QStringLiteral("Erase Firmware")))
        return;
    // The file the user chose replaces whatever image the server was still sending.
    dropRequest(imageReply);
    DownloadProgress::reset(ui->progressBar);
    sendErase();
}

void upgrade_Dialog::rec_erase_flag(bool flag)
{
    if (!flag || !ownsOpenPort() || !transfer.erasePending())
        return;
    const bool start = transfer.eraseReported();
    log(QStringLiteral("Erase finished."));
    if (start)
        startTransfer();
    else
        log(QStringLiteral("Press Upgrade to send the image."));
}

void upgrade_Dialog::on_pushButton_4_clicked()
{
    if (transfer.running())
        return;
    if (!ownsOpenPort()) {
        Messages::notConnected(this);
        return;
    }
    if (transfer.canStart()) {
        startTransfer();
        return;
    }
    if (transfer.firmwareImage.isEmpty())
        log(QStringLiteral("Upgrade waits: no firmware image is loaded. Open a file first."));
    else if (transfer.erasePending())
        log(QStringLiteral("Upgrade waits: the box has not reported the end of the erase yet."));
    else
        log(QStringLiteral("Upgrade waits: the box was not erased for this image."));
}

void upgrade_Dialog::startTransfer()
{
    log(QStringLiteral("Sending the firmware image ..."));
    serialPort->clearError();
    transfer.start(clock.elapsed());
    updateControls();
    sendNextChunk();
}

qint64 upgrade_Dialog::writeChunk(const QByteArray &chunk)
{
    // A box unplugged mid-transfer shows as a closed port or a port in error.
    const auto error = serialPort->error();
    if (!serialPort->isOpen() || (error != QSerialPort::NoError && error != QSerialPort::TimeoutError))
        return -1;
    const qint64 written = serialPort->write(chunk);
    if (written >= 0)
        serialPort->flushOutput();
    return written;
}

void upgrade_Dialog::sendNextChunk()
{
    switch (transfer.step([this](const QByteArray &chunk) { return writeChunk(chunk); })) {
    case UpgradeTransfer::Step::Idle:
        return;
    case UpgradeTransfer::Step::Sent:
        ui->progressBar->setValue(transfer.progress());
        chunkTimer->start(transfer.delayToNextStep(clock.elapsed()));
        return;
    case UpgradeTransfer::Step::Failed:
        endTransfer();
        Messages::critical(QStringLiteral("升级失败"),
                           QStringLiteral("升级过程中出现错误，请检查网络连接或联系技术支持。"));
        hide();
        return;
    case UpgradeTransfer::Step::Finished:
        endTransfer();
        Messages::information(QStringLiteral("upgrade"), QStringLiteral("Upgrade successful, please power on the device again."));
        ui->pushButton->setText(QStringLiteral("Connect"));
        ui->textEdit->clear();
        ui->lineEdit->clear();
        ui->comboBox->clear();
        ui->comboBox->setEnabled(false);
        hide();
        return;
    }
}

void upgrade_Dialog::endTransfer()
{
    chunkTimer->stop();
    ui->progressBar->setValue(0);
    closeOwnPort();
}

void upgrade_Dialog::reject()
{
    if (transfer.running())
        return;
    ui->pushButton->setText(QStringLiteral("Connect"));
    ui->textEdit->clear();
    ui->lineEdit->clear();
    ui->comboBox->clear();
    closeOwnPort();
    QDialog::reject();
}

void upgrade_Dialog::closeEvent(QCloseEvent *event)
{
    if (transfer.running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
