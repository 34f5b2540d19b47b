// The main window's device slots: each forwards to the device session.
#include "widget.h"
#include "ui_widget.h"

#include "abt_dialog.h"
#include "bk_tim_dialog.h"
#include "cof_dialog.h"
#include "devicesession.h"
#include "messages.h"
#include "projectdocument.h"
#include "serialport.h"
#include "settingsrecord.h"
#include "upgrade_dialog.h"

// Creates the device session first, because the port and the three setting dialogs are the
// session's own objects: the widget copies their pointers so the slots below, and later setup
// steps such as the status line and the project document, can reach them.
void Widget::setupDevice()
{
    device = new DeviceSession(this, ruleModel, remarkModel, editHistory, this);
    serialPort = device->port();
    breakTimeDialog = device->breakTimeDialog();
    mabDialog = device->markAfterBreakDialog();
    coefficientDialog = device->coefficientDialog();
    connect(serialPort, &SerialPort::showdata, this, &Widget::rec_data);
    connect(serialPort, &QSerialPort::errorOccurred, this, &Widget::handleSerialError);
    connect(serialPort, &SerialPort::sure_connect, this, &Widget::Definite_connection);
    connect(coefficientDialog, &cof_Dialog::send_mp, this, &Widget::rec_mp);
    // Each of the three setting dialogs reports connect_bool through the one slot is_connect,
    // which passes the setting type on to the session.
    for (SettingDialog *dialog : {static_cast<SettingDialog *>(breakTimeDialog), static_cast<SettingDialog *>(mabDialog),
                                  static_cast<SettingDialog *>(coefficientDialog)})
        connect(dialog, &SettingDialog::connect_bool, this, &Widget::is_connect);
    connect(this, &Widget::connect_bt, breakTimeDialog, &SettingDialog::start_send);
    connect(this, &Widget::connect_abt, mabDialog, &SettingDialog::start_send);
    connect(this, &Widget::connect_cof, coefficientDialog, &SettingDialog::start_send);
    // The session asks for a setting by its SettingsRecord type; the lambda emits the signal wired
    // to that dialog's start_send, so BreakTime reaches breakTimeDialog; any other type is
    // ignored.
    connect(device, &DeviceSession::settingRequested, this, [this](int type) {
        switch (type) {
        case SettingsRecord::BreakTime: Q_EMIT connect_bt(); break;
        case SettingsRecord::MarkAfterBreak: Q_EMIT connect_abt(); break;
        case SettingsRecord::Coefficient: Q_EMIT connect_cof(); break;
        default: break;
        }
    });
}

QComboBox *Widget::deviceChooser() { return ui->comboBox_ComDevices; }

void Widget::showLinkOpen(bool open)
{
    // While the link is open the device can't be changed, and the button offers to close the link.
    ui->comboBox_ComDevices->setEnabled(!open);
    ui->connectButton->setText(open ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
}

void Widget::enableExchanges(bool enabled)
{
    // The connect, Read (pushButton), Set (pushButton_2) and Clear buttons are switched together,
    // so none can start an exchange while another runs.
    for (QWidget *button : {static_cast<QWidget *>(ui->connectButton), static_cast<QWidget *>(ui->pushButton),
                            static_cast<QWidget *>(ui->pushButton_2), static_cast<QWidget *>(ui->clearButton)})
        button->setEnabled(enabled);
}

void Widget::showBoxTable(const QList<QByteArray> &records)
{
    // The records are loaded first, then the document is told the table came from the box, which
    // the status line shows as "as read from the box".
    loadRecordsAtOnce(records);
    projectDocument->tableFromBox();
}

QByteArray Widget::buildTableStream()
{
    // A zero from send_ini(2) means no stream was built, and an empty array stands for that;
    // unlike the save path in setupProject, tableStream is left in place here.
    return send_ini(2) == 0 ? QByteArray() : tableStream;
}

bool Widget::isLinkConnected() const { return device->isLinkConnected(); }
int Widget::transmitStream(const QByteArray &stream) { return device->transmit(stream); }
void Widget::on_connectButton_clicked()
{
    // The port is the upgrade dialog's while it upgrades: closing it here would cut that off.
    if (m_upgradeDialog && m_upgradeDialog->ownsOpenPort()) {
        Messages::warning(QStringLiteral("warning"),
                          QStringLiteral("The device is in use by the firmware upgrade. Please close the upgrade window first."), this);
        return;
    }
    device->toggleConnection();
}
void Widget::Definite_connection(bool sure) { device->accepted(sure); }
void Widget::updateDeviceState() { device->updateDeviceState(); }
void Widget::handleSerialError(QSerialPort::SerialPortError error) { device->portError(error); }
void Widget::rec_data(QList<QByteArray> groupedData) { device->tableArrived(groupedData); }
void Widget::on_pushButton_clicked() { device->read(); }
void Widget::on_pushButton_2_clicked() { device->set(); }
void Widget::on_clearButton_clicked() { device->clear(); }
void Widget::show_Bk_Tim_Dialog() { breakTimeDialog->show(); }
void Widget::show_Abt_Tim_Dialog() { mabDialog->show(); }
void Widget::show_Cof_Tim_Dialog() { coefficientDialog->show(); }
void Widget::is_connect(int type) { device->sendSetting(type); }
void Widget::factory_Dialog() { device->factoryReset(); }
// The factor the coefficient dialog sends is only stored; nothing is recomputed here.
void Widget::rec_mp(double factor) { coefficientFactor = factor; }
