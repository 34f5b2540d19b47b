/*
 * Builds an upgrade-mode command frame around a one-byte code.
 */
#include "upgradereplies.h"

namespace UpgradeReplies {

QByteArray command(quint8 code)
{
    return QByteArray::fromHex("aacc0200") + char(code) + QByteArrayLiteral("\r\n");
}

} // namespace UpgradeReplies
