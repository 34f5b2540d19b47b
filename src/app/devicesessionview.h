// What the device session needs of the window it serves: where to show the link's state,
// and the few table operations that belong to the window.
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

class QComboBox;
class QWidget;

class DeviceSessionView
{
public:
    virtual ~DeviceSessionView() = default;

    // The window warnings stay in front of and the settings dialogs belong to.
    virtual QWidget *sessionWindow() = 0;
    // The device list the link fills and connects to the chosen entry of.
    virtual QComboBox *deviceChooser() = 0;
    // Open: the device list locked and "Disconnect" on the button; closed: the reverse.
    virtual void showLinkOpen(bool open) = 0;
    // Connect, Read, Set and Clear are refused while a Set runs.
    virtual void enableExchanges(bool enabled) = 0;
    // Lets the user save, discard or keep unsaved changes; false when the caller must stop.
    virtual bool maybeKeepUnsavedChanges() = 0;
    virtual void forgetAliases() = 0;
    // Puts a table read from the box on screen; the rows are in the model on return.
    virtual void showBoxTable(const QList<QByteArray> &records) = 0;
    // The table stream of the rules on screen, or nothing when the table is refused (the
    // window has told the user why).
    virtual QByteArray buildTableStream() = 0;
};
