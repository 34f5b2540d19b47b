// The settings of the emulator's DMX output on the network, its on/off switch, "Blackout"
// and "Release all". Every change is kept in ./config.ini at once and applied to a running
// output.
#pragma once

#include "dmxoutsettings.h"

#include <QDialog>

class DmxOutLink;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class DmxOutDialog : public QDialog
{
    Q_OBJECT
public:
    DmxOutDialog(DmxOutLink *link, QWidget *parent = nullptr);

    const DmxOutSettings &settings() const { return current; }

    QCheckBox *outputBox;
    QComboBox *protocolBox;
    QSpinBox *universeBoxes[2];
    QComboBox *destinationBox;
    QLineEdit *addressEdit;
    QComboBox *interfaceBox;
    QSpinBox *priorityBox;
    QLineEdit *sourceNameEdit;
    QPushButton *blackoutButton;
    QPushButton *releaseAllButton;
    QLabel *statusLabel;

Q_SIGNALS:
    // "Release all": the window ends its fades and latched notes.
    void releaseAllRequested();

private:
    void showSettings();
    void takeSettings();
    void setOutputOn(bool on);
    void showStatus();
    void fillInterfaces();
    void onFailed(const QString &message);

    DmxOutLink *link;
    DmxOutSettings current;
    // Why the output last stopped by itself; forgotten when the settings change.
    QString failure;
};
