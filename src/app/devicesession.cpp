/*
 * Drives the device link for the main window: opening and closing the port, reading the box's
 * table, sending a table (a Set), settings requests and factory reset, and warning the user when
 * an exchange fails. Each exchange starts in a public method. The constructor connects the port's
 * sending signals and its receiver's refusal, time-out and confirmation signals to private
 * handlers, and those handlers end it. Shared flags record what is waiting. m_readRequested and
 * m_compareRequested decide where an arriving table goes, m_setRunning blocks other exchanges
 * until endSet, and m_lateConfirmation lets a confirmation that comes after a Confirmation
 * time-out still be reported.
 */
#include "devicesession.h"

#include "abt_dialog.h"
#include "bk_tim_dialog.h"
#include "cof_dialog.h"
#include "devicesessionview.h"
#include "edithistory.h"
#include "messages.h"
#include "ruletable.h"
#include "serialport.h"
#include "settingsrecord.h"
#include "tablestream.h"

#include <QComboBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QStandardItemModel>

namespace {

constexpr int BaudRate = 115200;

// Appended to the failure warnings below, none of which touch the rule or remark models.
const QString Unchanged = QStringLiteral("The table on screen was not changed.");

} // namespace

DeviceSession::DeviceSession(DeviceSessionView *view, QStandardItemModel *rules, QStandardItemModel *remarks,
                             EditHistory *history, QObject *parent)
    : QObject(parent), m_view(view), m_rules(rules), m_remarks(remarks), m_history(history),
      m_port(new SerialPort(view->deviceChooser(), QStringLiteral("Quorvani"), this)),
      m_breakTime(new Bk_Tim_Dialog(m_port, view->sessionWindow())),
      m_markAfterBreak(new Abt_Dialog(m_port, view->sessionWindow())),
      m_coefficient(new cof_Dialog(m_port, view->sessionWindow()))
{
    connect(m_port, &SerialPort::sendingProgress, this, &DeviceSession::sendingProgress);
    connect(m_port, &SerialPort::sendingFinished, this, &DeviceSession::sendingFinished);
    BoxReceiver *receiver = m_port->receiver();
    connect(receiver, &BoxReceiver::tableRefused, this, &DeviceSession::tableRefused);
    connect(receiver, &BoxReceiver::timedOut, this, &DeviceSession::timedOut);
    connect(receiver, &BoxReceiver::downloadSuccess, this, &DeviceSession::downloadSuccess);
    // Every settings dialog receives each rec_sucess from the port; the casts give the braced list
    // one element type, since the three dialog classes differ.
    for (SettingDialog *dialog : {static_cast<SettingDialog *>(m_breakTime), static_cast<SettingDialog *>(m_markAfterBreak),
                                  static_cast<SettingDialog *>(m_coefficient)})
        connect(m_port, &SerialPort::rec_sucess, dialog, &SettingDialog::set_data);
    // Brings m_linkShownOpen and the view in line with the port before the window is used.
    updateDeviceState();
}

bool DeviceSession::isLinkConnected() const
{
    // Reports what updateDeviceState last showed, not a fresh query of the port, so it lags a
    // close until that method runs.
    return m_linkShownOpen;
}

void DeviceSession::toggleConnection()
{
    if (refuseWhileSetting())
        return;
    // Disconnecting empties the table; connecting reads the box's table over it.
    if (!m_view->maybeKeepUnsavedChanges())
        return;
    // Disconnecting clears both pending flags, so a table or confirmation still on its way is not
    // taken as an answer later; the port's buffers are cleared before it closes, and both models
    // lose all their rows.
    if (m_port->isOpen()) {
        m_readRequested = false;
        m_lateConfirmation = false;
        m_port->clear();
        m_port->close();
        m_rules->removeRows(0, m_rules->rowCount());
        m_remarks->removeRows(0, m_remarks->rowCount());
    } else if (m_port->open(m_view->deviceChooser()->currentData().toString(), BaudRate)) {
        // Only a link that opened starts afresh: a refused one leaves the remarks as they were.
        RuleTable::resetRemarks(m_remarks);
        m_port->sendHello();
    }
    // Runs after a refused open as well, so the view always matches the port.
    updateDeviceState();
}

void DeviceSession::accepted(bool sure)
{
    // Only a true answer sends the request; false does nothing.
    if (sure)
        m_port->write(QByteArrayLiteral("setting request"));
}

void DeviceSession::updateDeviceState()
{
    const bool open = m_port->isOpen();
    // The notice has no button of its own: it must not outlive the link it waits on.
    if (!open)
        m_port->busyNotice.reset();
    m_linkShownOpen = open;
    m_view->showLinkOpen(open);
    // Emitted on every call, even when the open state did not change.
    Q_EMIT linkChanged();
}

void DeviceSession::portError(QSerialPort::SerialPortError error)
{
    // A vanished device shows as a resource error, or, on a pseudo-terminal or some USB
    // drivers, as a read error that repeats for as long as the port stays open.
    const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    // Other errors, or a repeat after this handler already closed the port, end here, so a
    // repeating read error warns once.
    if (!gone || !m_port->isOpen())
        return;
    // Both are taken before the port closes and endSet clears m_setRunning.
    const bool wasSetting = m_setRunning;
    const BoxReceiver::Exchange exchange = m_port->receiver()->pendingExchange();
    m_port->close();
    m_readRequested = false;
    endSet();
    updateDeviceState();
    // At most one warning: a running Set outranks a pending Read, which outranks a Connect; with
    // nothing pending the close is silent.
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
    // A pending comparison takes the table first and clears its flag; the table on screen is left
    // alone.
    if (std::exchange(m_compareRequested, false)) {
        Q_EMIT boxTableForComparison(records);
        return;
    }
    // A Read starts the table afresh only now that a whole one is here.
    if (std::exchange(m_readRequested, false)) {
        // Remarks and aliases are reset only for a user's Read; a table that arrives without one
        // keeps them.
        RuleTable::resetRemarks(m_remarks);
        m_view->forgetAliases();
    }
    // The rows are in before the user is told they were read.
    m_view->showBoxTable(records);
    Q_EMIT tableRead();
    Messages::information(QStringLiteral("operate successfully"), QStringLiteral("Read successfully!"));
}

bool DeviceSession::confirmWithLink(const QString &question)
{
    if (!Messages::confirm(question))
        return false;
    if (!isLinkConnected()) {
        Messages::notConnected(m_view->sessionWindow());
        return false;
    }
    // The order matters: the question first, then the closed-link notice, then the Set refusal.
    return !refuseWhileSetting();
}

void DeviceSession::read()
{
    // The unsaved-changes prompt only comes once the question and link checks passed.
    if (!confirmWithLink(QStringLiteral("Read product configuration\uFF1F")) || !m_view->maybeKeepUnsavedChanges())
        return;
    // The table on screen stays until a sound one replaces it.
    m_readRequested = true;
    m_port->requestTable();
}

void DeviceSession::compareWithBox()
{
    // No question and no unsaved-changes prompt here, because a comparison never replaces the
    // table on screen.
    if (!isLinkConnected()) {
        Messages::notConnected(m_view->sessionWindow());
        return;
    }
    if (refuseWhileSetting())
        return;
    m_compareRequested = true;
    m_port->requestTable();
}

void DeviceSession::set()
{
    if (!confirmWithLink(QStringLiteral("Configure product\uFF1F")))
        return;
    const QByteArray stream = m_view->buildTableStream();
    // An empty stream means the window refused the table and already told the user, so nothing is
    // sent.
    if (!stream.isEmpty())
        transmit(stream);
}

int DeviceSession::transmit(const QByteArray &stream)
{
    // A new Set drops any late confirmation still expected for the previous one; the stream is
    // kept so a confirmation can report its records.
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
    // Integer percent, truncated: 300 of 1200 bytes gives 25; qMax keeps a total of 0 from
    // dividing by zero.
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
        // endSet runs first, so the buttons are enabled again when listeners learn what the box
        // now holds.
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
    // Taken before endSet clears it; a failed send warns only when a Set was running, but the
    // notice is dropped in every case.
    const bool wasRunning = m_setRunning;
    endSet();
    if (wasRunning)
        warn(QStringLiteral("The configuration could not be sent to the device completely.\n"
                            "The device may hold an incomplete table. ") + Unchanged);
}

void DeviceSession::endSet()
{
    // The notice is dropped on every call; the buttons only change when a Set was actually
    // running, so a second call does nothing more.
    m_port->busyNotice.reset();
    if (!std::exchange(m_setRunning, false))
        return;
    updateButtons();
}

void DeviceSession::updateButtons()
{
    m_view->enableExchanges(!m_setRunning);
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
    // Both pending requests are cancelled, so the next table is not taken as their answer.
    m_readRequested = false;
    m_compareRequested = false;
    warn(QStringLiteral("The table from the device was damaged (%1) and has been ignored.\n").arg(reason)
         + Unchanged);
}

void DeviceSession::timedOut(BoxReceiver::TimeOut which)
{
    // Any time-out ends a waiting comparison.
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
        // The Set ends, but the flag lets downloadSuccess still report a confirmation that comes
        // late.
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
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The Step spans clearTable, so the clearing is recorded in the edit history under
            // "Clear".
            EditHistory::Step step(m_history, QStringLiteral("Clear"));
            RuleTable::clearTable(m_rules, m_remarks);
        },
        Qt::QueuedConnection);
}

void DeviceSession::sendSetting(int type)
{
    if (!isLinkConnected()) {
        Messages::notConnected(m_view->sessionWindow());
        return;
    }
    if (refuseWhileSetting())
        return;
    // Any other type is ignored without a word.
    if (type == SettingsRecord::BreakTime || type == SettingsRecord::MarkAfterBreak || type == SettingsRecord::Coefficient)
        Q_EMIT settingRequested(type);
}

void DeviceSession::factoryReset()
{
    if (!isLinkConnected()) {
        Messages::notConnected(m_view->sessionWindow());
        return;
    }
    if (refuseWhileSetting())
        return;
    if (!Messages::confirm(QStringLiteral("Factory Reset\uFF1F"), QStringLiteral("Factory Reset")))
        return;
    // The factory-reset record with value 1 goes after the start text and is flushed before the
    // end text is written separately.
    m_port->write(SettingsRecord::StartText + SettingsRecord::encode(SettingsRecord::FactoryReset, 1));
    m_port->flushOutput();
    m_port->write(SettingsRecord::EndText);
}

void DeviceSession::warn(const QString &text)
{
    Messages::warning(QStringLiteral("warning"), text, m_view->sessionWindow());
}
