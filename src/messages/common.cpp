/*
 * Sends the one-button box through Messages::show, so a test's box answerer receives it too.
 */
#include "common.h"

#include "messages.h"

int Common::showMsgBox(QString text, QWidget *parent, QString okText, QString cancelText, QString iconPath)
{
    Q_UNUSED(cancelText);
    return Messages::show({Messages::Icon::None, QStringLiteral("ZKQ Tool"), text, {okText}, parent}, iconPath);
}
