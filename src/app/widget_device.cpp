// The main window's device slots: each forwards to the device session.
#include "widget.h"

#include "abt_dialog.h"
#include "bk_tim_dialog.h"
#include "cof_dialog.h"
#include "devicesession.h"
#include "messages.h"
#include "upgrade_dialog.h"

void Widget::setupDevice()
{
    device = new DeviceSession(this);
}

bool Widget::isLinkConnected() const { return device->isLinkConnected(); }
int Widget::transmitStream(const QByteArray &stream) { return device->transmit(stream); }
void Widget::on_connectButton_clicked()
{
    // The port is the upgrade dialog's while it upgrades: closing it here would cut that off.
    if (upgradeDialog->ownsOpenPort()) {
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
void Widget::rec_mp(double factor) { coefficientFactor = factor; }
