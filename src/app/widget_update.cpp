// The main window's side of the firmware upgrade and of the software update check.
#include "widget.h"

#include "about_dialog.h"
#include "appsettings.h"
#include "serialport.h"
#include "updatecheckdialog.h"
#include "updateinfo.h"
#include "upgrade_dialog.h"
#include "upgradereplyroute.h"

namespace {

bool startupCheckAllowed = true;

// The program's own version as the About dialog shows it, less its leading "V".
QString currentVersion()
{
    QString version = About_Dialog::version();
    if (version.startsWith(QLatin1Char('V')))
        version.remove(0, 1);
    return version;
}

} // namespace

void Widget::setupUpgrade()
{
    startupUpdateCheckAllowed = startupCheckAllowed;
}

upgrade_Dialog *Widget::upgradeDialog()
{
    if (m_upgradeDialog)
        return m_upgradeDialog;
    m_upgradeDialog = new upgrade_Dialog(serialPort, this);
    m_upgradeDialog->setMainLinkCheck([this] { return isLinkConnected(); });
    routeUpgradeReplies(serialPort, m_upgradeDialog);
    return m_upgradeDialog;
}

int Widget::compareVersions(const QString &a, const QString &b)
{
    return UpdateInfo::compareVersions(a, b);
}

void Widget::show_ug_dlg_Dialog()
{
    upgrade_Dialog *dialog = upgradeDialog();
    dialog->com_upgrade();
    dialog->show_page();
    dialog->clean_text();
}

void Widget::setStartupUpdateCheckAllowed(bool allowed)
{
    startupCheckAllowed = allowed;
}

void Widget::setCheckUpdatesAtStart(bool on)
{
    AppSettings::setCheckUpdatesAtStart(on);
}

void Widget::upadte_test()
{
    // Called once the window is up, so neither the TLS library nor a slow network holds
    // start-up.
    if (!startupUpdateCheckAllowed || !AppSettings::checkUpdatesAtStart())
        return;
    (new UpdateCheckDialog(UpdateCheckDialog::Kind::Startup, currentVersion(), this))->start();
}

void Widget::upadte_test2()
{
    (new UpdateCheckDialog(UpdateCheckDialog::Kind::Request, currentVersion(), this))->start();
}
