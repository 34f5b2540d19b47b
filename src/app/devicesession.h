// The main window's side of the device link: connecting, Read, Set, Clear, the box's
// settings, and what the user is told when an exchange fails or the box falls silent.
#pragma once

#include "boxreceiver.h"

#include <QList>
#include <QObject>
#include <QSerialPort>

class Abt_Dialog;
class Bk_Tim_Dialog;
class DeviceSessionView;
class EditHistory;
class QStandardItemModel;
class SerialPort;
class cof_Dialog;

class DeviceSession : public QObject
{
    Q_OBJECT
public:
    // Creates the link and the three settings dialogs as children of the view's window.
    DeviceSession(DeviceSessionView *view, QStandardItemModel *rules, QStandardItemModel *remarks,
                  EditHistory *history, QObject *parent);

    SerialPort *port() const { return m_port; }
    Bk_Tim_Dialog *breakTimeDialog() const { return m_breakTime; }
    Abt_Dialog *markAfterBreakDialog() const { return m_markAfterBreak; }
    cof_Dialog *coefficientDialog() const { return m_coefficient; }

    bool isLinkConnected() const;
    // True from the first piece of a Set until the box confirmed it or the Set failed.
    bool setRunning() const { return m_setRunning; }
    // How much of a running Set has been sent, 0..100.
    int setPercent() const { return m_setPercent; }

    void toggleConnection();
    void accepted(bool sure);
    void updateDeviceState();
    void portError(QSerialPort::SerialPortError error);
    void tableArrived(const QList<QByteArray> &records);
    void read();
    void set();
    // Reads the box's table for a comparison: it arrives by boxTableForComparison and never
    // replaces the table on screen.
    void compareWithBox();
    // Starts sending the built stream; 1 when it is on its way, 0 when it could not start.
    int transmit(const QByteArray &stream);
    void clear();
    void sendSetting(int type);
    void factoryReset();

Q_SIGNALS:
    void boxTableForComparison(const QList<QByteArray> &records);
    // The box confirmed a Set: it now holds these records, the table sent.
    void setConfirmed(const QList<QByteArray> &records);
    // A table from the box replaced the one on screen.
    void tableRead();
    // A running Set sent more of the table.
    void setProgressChanged(int percent);
    // The link is free for the settings exchange of `type` (SettingsRecord's BreakTime,
    // MarkAfterBreak or Coefficient).
    void settingRequested(int type);
    // The link opened or closed, or a Set started or ended.
    void linkChanged();

private:
    void tableRefused(const QString &reason);
    void timedOut(BoxReceiver::TimeOut which);
    void sendingProgress(qint64 sent, qint64 total);
    void sendingFinished(bool complete);
    void endSet();
    void downloadSuccess();
    void updateButtons();
    // Asks the question, then refuses when the link is closed or a Set runs; true to go on.
    bool confirmWithLink(const QString &question);
    // Refuses an exchange while a Set runs; true when refused.
    bool refuseWhileSetting();
    void warn(const QString &text);

    DeviceSessionView *m_view;
    QStandardItemModel *m_rules;
    QStandardItemModel *m_remarks;
    EditHistory *m_history;
    SerialPort *m_port;
    Bk_Tim_Dialog *m_breakTime;
    Abt_Dialog *m_markAfterBreak;
    cof_Dialog *m_coefficient;
    bool m_linkShownOpen = false;
    bool m_setRunning = false;
    int m_setPercent = 0;
    bool m_readRequested = false; // a user's Read waits for its table
    bool m_compareRequested = false; // a comparison waits for the box's table
    bool m_lateConfirmation = false; // the last Set timed out: its confirmation may still come
    QByteArray m_sentStream;         // what the last Set sent
};
