#include "upgradereplyroute.h"

#include "boxreceiver.h"
#include "serialport.h"
#include "upgrade_dialog.h"

void routeUpgradeReplies(SerialPort *link, upgrade_Dialog *dialog)
{
    // The link's receiver recognises the replies across reads; the dialog hears its events.
    BoxReceiver *receiver = link->receiver();
    QObject::connect(receiver, &BoxReceiver::modelReply, dialog, &upgrade_Dialog::rec_zkq);
    QObject::connect(receiver, &BoxReceiver::versionReply, dialog, &upgrade_Dialog::rec_version);
    QObject::connect(receiver, &BoxReceiver::eraseEnd, dialog, [dialog] { dialog->rec_erase_flag(true); });
}
