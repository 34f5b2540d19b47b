// Where the upgrade dialog hears the box's upgrade-mode replies from.
#pragma once

class SerialPort;
class upgrade_Dialog;

// Model, version and erase report reach the dialog through this one place.
void routeUpgradeReplies(SerialPort *link, upgrade_Dialog *dialog);
