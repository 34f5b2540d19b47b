// The firmware upgrade dialog: finds a box in upgrade mode, fetches or opens an image and
// streams it to the box.
#pragma once

#include "upgradetransfer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class SerialPort;

QT_BEGIN_NAMESPACE
namespace Ui { class upgrade_Dialog; }
QT_END_NAMESPACE

class upgrade_Dialog : public QDialog
{
    Q_OBJECT
public:
    upgrade_Dialog(SerialPort *serialPort, QWidget *parent = nullptr);
    ~upgrade_Dialog() override;

    // The main window owns the link while it is connected; the dialog then keeps off it.
    void setMainLinkCheck(std::function<bool()> isMainLinkConnected);
    // Lists a device the USB scan cannot see (the simulated box); rescans keep it.
    void addFixedDevice(const QString &text, const QString &portName);

    bool transferRunning() const { return transfer.running(); }
    // The dialog opened the shared port and it is still open.
    bool ownsOpenPort() const;

    SerialPort *serialPort = nullptr;
    QString productModel;
    QString hardwareVersion;
    UpgradeTransfer transfer;

public Q_SLOTS:
    void com_upgrade();
    void show_page();
    void clean_text();
    void rec_zkq(QString ZKQ);
    void rec_version(QString version);
    void rec_erase_flag(bool flag);
    void sendNextChunk();
    void on_pushButton_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    // Esc and the close button: a running transfer is never cut off; otherwise the dialog
    // lets go of the port it opened.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void log(const QString &line);
    void updateControls();
    void closeOwnPort();
    // Stops a request whose answer is no longer wanted; its end is then never heard.
    void dropRequest(QPointer<QNetworkReply> &reply);
    void updateInfoFinished(QNetworkReply *reply, const QString &boxVersion);
    void imageDownloadFinished(QNetworkReply *reply);
    // Tells the user why an image was not taken; true when it was.
    bool reportLoad(UpgradeTransfer::Load result);
    void sendErase();
    void startTransfer();
    void endTransfer();
    qint64 writeChunk(const QByteArray &chunk);

    Ui::upgrade_Dialog *ui;
    std::function<bool()> mainLinkConnected;
    QStringList fixedDevices;
    QStringList fixedPorts;
    bool ownsPort = false;
    QNetworkAccessManager *network = nullptr;
    // The requests of the box connected now; a reply that is not one of these is dropped.
    QPointer<QNetworkReply> infoReply;
    QPointer<QNetworkReply> imageReply;
    // Counts the box connections, so an answer given during a question can tell whether the
    // box it was asked for is still the one connected.
    int connection = 0;
    QTimer *chunkTimer = nullptr;
    QElapsedTimer clock;
};
