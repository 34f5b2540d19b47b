#include "devicesession.h"

#include "widget.h"
#include "ui_widget.h"

#include "abt_dialog.h"
#include "bk_tim_dialog.h"
#include "cof_dialog.h"
#include "edithistory.h"
#include "messages.h"
#include "projectdocument.h"
#include "ruletable.h"
#include "serialport.h"
#include "settingsrecord.h"
#include "tablestream.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QStandardItemModel>

namespace {

constexpr int BaudRate = 115200;

const QString Unchanged = QStringLiteral("The table on screen was not changed.");

} // namespace

DeviceSession::DeviceSession(Widget *window)
    : QObject(window), m_window(window),
      m_port(new SerialPort(window->ui->comboBox_ComDevices, QStringLiteral("Quorvani"), window))
{
    Widget &w = *m_window;
    w.serialPort = m_port;
    connect(m_port, &SerialPort::showdata, &w, &Widget::rec_data);
    connect(m_port, &QSerialPort::errorOccurred, &w, &Widget::handleSerialError);
    connect(m_port, &SerialPort::sure_connect, &w, &Widget::Definite_connection);
    connect(m_port, &SerialPort::sendingProgress, this, &DeviceSession::sendingProgress);
    connect(m_port, &SerialPort::sendingFinished, this, &DeviceSession::sendingFinished);
    BoxReceiver *receiver = m_port->receiver();
    connect(receiver, &BoxReceiver::tableRefused, this, &DeviceSession::tableRefused);
    connect(receiver, &BoxReceiver::timedOut, this, &DeviceSession::timedOut);
    connect(receiver, &BoxReceiver::downloadSuccess, this, &DeviceSession::downloadSuccess);
    updateDeviceState();

    w.breakTimeDialog = new Bk_Tim_Dialog(m_port, &w);
    w.mabDialog = new Abt_Dialog(m_port, &w);
    w.coefficientDialog = new cof_Dialog(m_port, &w);
    connect(w.coefficientDialog, &cof_Dialog::send_mp, &w, &Widget::rec_mp);
    for (SettingDialog *dialog : {static_cast<SettingDialog *>(w.breakTimeDialog),
                                  static_cast<SettingDialog *>(w.mabDialog),
                                  static_cast<SettingDialog *>(w.coefficientDialog)}) {
        connect(m_port, &SerialPort::rec_sucess, dialog, &SettingDialog::set_data);
        connect(dialog, &SettingDialog::connect_bool, &w, &Widget::is_connect);
    }
    connect(&w, &Widget::connect_bt, w.breakTimeDialog, &SettingDialog::start_send);
    connect(&w, &Widget::connect_abt, w.mabDialog, &SettingDialog::start_send);
    connect(&w, &Widget::connect_cof, w.coefficientDialog, &SettingDialog::start_send);
}

bool DeviceSession::isLinkConnected() const
{
    return m_window->ui->connectButton->text() != QLatin1String("Connect");
}

void DeviceSession::toggleConnection()
{
    if (refuseWhileSetting())
        return;
    // Disconnecting empties the table; connecting reads the box's table over it.
    if (!m_window->maybeKeepUnsavedChanges())
        return;
    if (m_port->isOpen()) {
        m_readRequested = false;
        m_lateConfirmation = false;
        m_port->clear();
        m_port->close();
        m_window->ruleModel->removeRows(0, m_window->ruleModel->rowCount());
        m_window->remarkModel->removeRows(0, m_window->remarkModel->rowCount());
    } else if (m_port->open(m_window->ui->comboBox_ComDevices->currentData().toString(), BaudRate)) {
        // Only a link that opened starts afresh: a refused one leaves the remarks as they were.
        RuleTable::resetRemarks(m_window->remarkModel);
        m_port->sendHello();
    }
    updateDeviceState();
}

void DeviceSession::accepted(bool sure)
{
    if (sure)
        m_port->write(QByteArrayLiteral("setting request"));
}

void DeviceSession::updateDeviceState()
{
    const bool open = m_port->isOpen();
    // The notice has no button of its own: it must not outlive the link it waits on.
    if (!open)
        m_port->busyNotice.reset();
    m_window->ui->comboBox_ComDevices->setEnabled(!open);
    m_window->ui->connectButton->setText(open ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    Q_EMIT linkChanged();
}

void DeviceSession::portError(QSerialPort::SerialPortError error)
{
    // A vanished device shows as a resource error, or, on a pseudo-terminal or some USB
    // drivers, as a read error that repeats for as long as the port stays open.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    if (!gone || !m_port->isOpen())
        return;
    const bool wasSetting = m_setRunning;
    const BoxReceiver::Exchange exchange = m_port->receiver()->pendingExchange();
    m_port->close();
    m_readRequested = false;
    endSet();
    updateDeviceState();
    if (wasSetting) {
        warn(QStringLiteral("The connection to the device was lost while the configuration was being sent.\n"
                            "The device may hold an incomplete table. ") + Unchanged);
    } else if (exchange == BoxReceiver::Exchange::Read) {
        warn(QStringLiteral("The connection to the device was lost while its table was being read.\n") + Unchanged);
    } else if (exchange == BoxReceiver::Exchange::Connect) {
        warn(QStringLiteral("The connection to the device was lost while connecting.\n") + Unchanged);
    }
}

void DeviceSession::tableArrived(const QList<QByteArray> &records)
{
    if (std::exchange(m_compareRequested, false)) {
        Q_EMIT boxTableForComparison(records);
        return;
    }
    // A Read starts the table afresh only now that a whole one is here.
    if (std::exchange(m_readRequested, false)) {
        RuleTable::resetRemarks(m_window->remarkModel);
        m_window->forgetAliases();
    }
    m_window->loadRecords(records);
    m_window->projectDocument->tableFromBox();
    Q_EMIT tableRead();
    Messages::information(QStringLiteral("operate successfully"), QStringLiteral("Read successfully!"));
}

bool DeviceSession::confirmWithLink(const QString &question)
{
    if (!Messages::confirm(question))
        return false;
    if (!isLinkConnected()) {
        Messages::notConnected(m_window);
        return false;
    }
    return !refuseWhileSetting();
}

void DeviceSession::read()
{
    if (!confirmWithLink(QStringLiteral("Read product configuration\uFF1F")) || !m_window->maybeKeepUnsavedChanges())
        return;
    // The table on screen stays until a sound one replaces it.
    m_readRequested = true;
    m_port->requestTable();
}

void DeviceSession::compareWithBox()
{
    if (!isLinkConnected()) {
        Messages::notConnected(m_window);
        return;
    }
    if (refuseWhileSetting())
        return;
    m_compareRequested = true;
    m_port->requestTable();
}

void DeviceSession::set()
{
    if (confirmWithLink(QStringLiteral("Configure product\uFF1F")))
        m_window->send_ini(1);
}

int DeviceSession::transmit(const QByteArray &stream)
{
    m_lateConfirmation = false;
    m_sentStream = stream;
    if (!m_port->startSending(stream))
        return 0;
    // startSending may already have ended on a failed first write.
    if (m_port->isSending()) {
        m_setRunning = true;
        updateButtons();
        m_port->busyNotice->show();
    }
    return 1;
}

void DeviceSession::sendingProgress(qint64 sent, qint64 total)
{
    m_setPercent = int(sent * 100 / qMax<qint64>(total, 1));
    if (auto *bar = m_port->busyNotice->findChild<QProgressBar *>())
        bar->setValue(m_setPercent);
    // The status line shows the same figure at the same moment.
    Q_EMIT setProgressChanged(m_setPercent);
}

void DeviceSession::downloadSuccess()
{
    // Only a Set that waits takes the box's confirmation; one after that Set's time-out
    // warning is told; any other (noise, an unasked one) means nothing.
    if (m_setRunning) {
        endSet();
        Q_EMIT setConfirmed(TableStream::split(m_sentStream));
        Messages::information(QStringLiteral("operate successfully"),
                              QStringLiteral("Product is configured successfully!"));
    } else if (std::exchange(m_lateConfirmation, false)) {
        Messages::information(QStringLiteral("operate successfully"),
                              QStringLiteral("The device has confirmed the last configuration after all: "
                                             "it holds the table that was sent."));
        Q_EMIT setConfirmed(TableStream::split(m_sentStream));
    }
}

void DeviceSession::sendingFinished(bool complete)
{
    if (complete)
        return; // the box's "download success" or the time-out ends the Set
    const bool wasRunning = m_setRunning;
    endSet();
    if (wasRunning)
        warn(QStringLiteral("The configuration could not be sent to the device completely.\n"
                            "The device may hold an incomplete table. ") + Unchanged);
}

void DeviceSession::endSet()
{
    m_port->busyNotice.reset();
    if (!std::exchange(m_setRunning, false))
        return;
    updateButtons();
}

void DeviceSession::updateButtons()
{
    Ui::Widget *ui = m_window->ui;
    for (QWidget *button : {static_cast<QWidget *>(ui->connectButton), static_cast<QWidget *>(ui->pushButton),
                            static_cast<QWidget *>(ui->pushButton_2), static_cast<QWidget *>(ui->clearButton)})
        button->setEnabled(!m_setRunning);
    Q_EMIT linkChanged();
}

bool DeviceSession::refuseWhileSetting()
{
    if (!m_setRunning)
        return false;
    warn(QStringLiteral("Please wait until the configuration has been sent to the device."));
    return true;
}

void DeviceSession::tableRefused(const QString &reason)
{
    m_readRequested = false;
    m_compareRequested = false;
    warn(QStringLiteral("The table from the device was damaged (%1) and has been ignored.\n").arg(reason)
         + Unchanged);
}

void DeviceSession::timedOut(BoxReceiver::TimeOut which)
{
    m_compareRequested = false;
    switch (which) {
    case BoxReceiver::TimeOut::Acceptance:
        m_port->close();
        updateDeviceState();
        warn(QStringLiteral("The device did not answer the connection request.\n"
                            "The connection has been closed. ") + Unchanged);
        break;
    case BoxReceiver::TimeOut::TableStart:
        m_readRequested = false;
        warn(QStringLiteral("The device did not send its table.\n") + Unchanged);
        break;
    case BoxReceiver::TimeOut::StreamGap:
        m_readRequested = false;
        warn(QStringLiteral("The table from the device stopped arriving part way and has been ignored.\n")
             + Unchanged);
        break;
    case BoxReceiver::TimeOut::Confirmation:
        endSet();
        m_lateConfirmation = true;
        warn(QStringLiteral("The device did not confirm that it stored the configuration.\n"
                            "The device may not hold the new table. ") + Unchanged);
        break;
    }
}

void DeviceSession::clear()
{
    if (refuseWhileSetting())
        return;
    if (!Messages::confirm(QStringLiteral("Clear current configuration\uFF1F")))
        return;
    // Runs once the question box has gone.
    Widget *w = m_window;
    QMetaObject::invokeMethod(
        w,
        [w] {
            EditHistory::Step step(w->editHistory, QStringLiteral("Clear"));
            RuleTable::clearTable(w->ruleModel, w->remarkModel);
        },
        Qt::QueuedConnection);
}

void DeviceSession::sendSetting(int type)
{
    if (!isLinkConnected()) {
        Messages::notConnected(m_window);
        return;
    }
    if (refuseWhileSetting())
        return;
    switch (type) {
    case SettingsRecord::BreakTime: Q_EMIT m_window->connect_bt(); break;
    case SettingsRecord::MarkAfterBreak: Q_EMIT m_window->connect_abt(); break;
    case SettingsRecord::Coefficient: Q_EMIT m_window->connect_cof(); break;
    default: break;
    }
}

void DeviceSession::factoryReset()
{
    if (!isLinkConnected()) {
        Messages::notConnected(m_window);
        return;
    }
    if (refuseWhileSetting())
        return;
    if (!Messages::confirm(QStringLiteral("Factory Reset\uFF1F"), QStringLiteral("Factory Reset")))
        return;
    m_port->write(SettingsRecord::StartText + SettingsRecord::encode(SettingsRecord::FactoryReset, 1));
    m_port->flushOutput();
    m_port->write(SettingsRecord::EndText);
}

void DeviceSession::warn(const QString &text)
{
    Messages::warning(QStringLiteral("warning"), text, m_window);
}
