#include "ptybox.h"
#include "serialport.h"
#include "upgrade_dialog.h"
#include "widget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>

#include <memory>

namespace {

// A box in software on a pseudo-terminal, listed beside real boxes, for trying Lumetra
// without hardware. It answers at the real line rate.
std::unique_ptr<PtyBox> startSimulatedBox(Widget &window)
{
    auto box = std::make_unique<PtyBox>();
    box->setPaced(true);
    if (!box->start()) {
        qDebug() << "the simulated box could not open a pseudo-terminal";
        return nullptr;
    }
    window.serialPort->addFixedDevice(QString::fromLatin1(PtyBox::ProductName), box->portName());
    return box;
}

// A second simulated box, in upgrade mode, offered in Setting > "Firmware Upgrade".
std::unique_ptr<PtyBox> startSimulatedUpgradeBox(Widget &window)
{
    auto box = std::make_unique<PtyBox>();
    box->setPaced(true);
    box->protocol().setUpgradeMode(true);
    if (!box->start()) {
        qDebug() << "the simulated box in upgrade mode could not open a pseudo-terminal";
        return nullptr;
    }
    window.upgradeDialog()->addFixedDevice(QString::fromLatin1(PtyBox::UpgradeModeName), box->portName());
    return box;
}

} // namespace

int main(int argc, char *argv[])
{
    // Menus belong inside our window, also where the desktop has a global menu bar.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption simulatedBox(QStringLiteral("simulated-box"),
                                          QStringLiteral("List a simulated ZKQ-1024 to connect to, and one in upgrade mode for the firmware upgrade."));
    parser.addOption(simulatedBox);
    const QCommandLineOption noUpdateCheck(QStringLiteral("no-update-check"),
                                           QStringLiteral("Do not ask the download server for a newer release at start, this run only."));
    parser.addOption(noUpdateCheck);
    // Anything else on the command line is left to the toolkit and otherwise ignored.
    parser.parse(app.arguments());

    Widget::setStartupUpdateCheckAllowed(!parser.isSet(noUpdateCheck));
    std::unique_ptr<PtyBox> box;
    std::unique_ptr<PtyBox> upgradeBox;
    Widget window;
    if (parser.isSet(simulatedBox)) {
        box = startSimulatedBox(window);
        upgradeBox = startSimulatedUpgradeBox(window);
    }
    window.applyLook();
    window.show();
    return app.exec();
}
