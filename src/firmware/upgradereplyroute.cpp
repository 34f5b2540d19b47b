#include "upgradereplyroute.h"

#include "serialport.h"
#include "upgrade_dialog.h"

void routeUpgradeReplies(SerialPort *link, upgrade_Dialog *dialog)
{
    QObject::connect(link, &SerialPort::send_ZKQ, dialog, &upgrade_Dialog::rec_zkq);
    QObject::connect(link, &SerialPort::send_vesion, dialog, &upgrade_Dialog::rec_version);
    QObject::connect(link, &SerialPort::send_erase, dialog, &upgrade_Dialog::rec_erase_flag);
}
