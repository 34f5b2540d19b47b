// The host's upgrade-mode commands; the box's replies to them are recognised by BoxReceiver.
#pragma once

#include <QByteArray>

namespace UpgradeReplies {

// The 7-byte command AA CC 02 00 code 0D 0A: 1 asks for the model, 2 erases, 3 asks for
// the version.
QByteArray command(quint8 code);

} // namespace UpgradeReplies
