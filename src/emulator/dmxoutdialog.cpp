/*
 * Edits the network output's DmxOutSettings and drives a DmxOutLink with them. showSettings()
 * copies the settings into the widgets with their signals blocked; every edit then calls
 * takeSettings(), which reads the widgets back into the current protocol's settings, saves them
 * and restarts a running link. The status line shows the link's own text while running, otherwise
 * the reason it cannot run: a settings problem or the last failure.
 */
#include "dmxoutdialog.h"

#include "dmxoutlink.h"
#include "messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

bool isSacn(const DmxOutSettings &s)
{
    return s.protocol == DmxOutSettings::Protocol::Sacn;
}

} // namespace

// current starts from the saved settings, so the dialog opens on what was kept last.
DmxOutDialog::DmxOutDialog(DmxOutLink *link, QWidget *parent)
    : QDialog(parent), link(link), current(DmxOutSettings::load())
{
    setWindowTitle(QStringLiteral("DMX Out"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    outputBox = new QCheckBox(QStringLiteral("Send the emulator's DMX to the network"), this);
    protocolBox = new QComboBox(this);
    protocolBox->addItems({QStringLiteral("Art-Net"), QStringLiteral("sACN (E1.31)")});
    for (int o = 0; o < 2; ++o) {
        // Wider than either protocol allows, so a number past its limit is named, not clipped.
        universeBoxes[o] = new QSpinBox(this);
        universeBoxes[o]->setRange(0, 65535);
        universeBoxes[o]->setKeyboardTracking(false);
    }
    destinationBox = new QComboBox(this);
    addressEdit = new QLineEdit(this);
    addressEdit->setPlaceholderText(QStringLiteral("receiver's IP address"));
    interfaceBox = new QComboBox(this);
    priorityBox = new QSpinBox(this);
    priorityBox->setRange(0, 200);
    priorityBox->setKeyboardTracking(false);
    sourceNameEdit = new QLineEdit(this);
    blackoutButton = new QPushButton(QStringLiteral("Blackout"), this);
    blackoutButton->setCheckable(true);
    blackoutButton->setToolTip(QStringLiteral("Sends zeros while on; the simulation keeps running."));
    releaseAllButton = new QPushButton(QStringLiteral("Release all"), this);
    releaseAllButton->setToolTip(QStringLiteral("Ends all fades and latched notes."));
    statusLabel = new QLabel(this);
    statusLabel->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(outputBox);
    form->addRow(QStringLiteral("Protocol:"), protocolBox);
    form->addRow(QStringLiteral("Universe of DMX 1-512:"), universeBoxes[0]);
    form->addRow(QStringLiteral("Universe of DMX 513-1024:"), universeBoxes[1]);
    auto *destinationRow = new QHBoxLayout;
    destinationRow->addWidget(destinationBox);
    destinationRow->addWidget(addressEdit, 1);
    form->addRow(QStringLiteral("Destination:"), destinationRow);
    form->addRow(QStringLiteral("Network interface:"), interfaceBox);
    form->addRow(QStringLiteral("sACN priority:"), priorityBox);
    form->addRow(QStringLiteral("sACN source name:"), sourceNameEdit);
    auto *actions = new QHBoxLayout;
    actions->addWidget(blackoutButton);
    actions->addWidget(releaseAllButton);
    actions->addStretch(1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(actions);
    layout->addWidget(statusLabel);
    layout->addWidget(buttons);

    // Interfaces are listed first so showSettings() can find the kept interface among them.
    fillInterfaces();
    showSettings();
    // The switch shows whether the link already runs; no start is made here.
    outputBox->setChecked(link->isRunning());

    // Close only hides the dialog, so its settings and connections persist.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    connect(outputBox, &QCheckBox::toggled, this, &DmxOutDialog::setOutputOn);
    connect(protocolBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        current.protocol = index == 1 ? DmxOutSettings::Protocol::Sacn : DmxOutSettings::Protocol::ArtNet;
        // The other protocol keeps its own universes, destination and address; they are shown
        // first, then read back and saved.
        showSettings();
        takeSettings();
    });
    for (QSpinBox *box : {universeBoxes[0], universeBoxes[1], priorityBox})
        connect(box, &QSpinBox::valueChanged, this, &DmxOutDialog::takeSettings);
    connect(destinationBox, &QComboBox::currentIndexChanged, this, &DmxOutDialog::takeSettings);
    connect(interfaceBox, &QComboBox::currentIndexChanged, this, &DmxOutDialog::takeSettings);
    connect(addressEdit, &QLineEdit::editingFinished, this, &DmxOutDialog::takeSettings);
    connect(sourceNameEdit, &QLineEdit::editingFinished, this, &DmxOutDialog::takeSettings);
    // Blackout goes straight to the link; takeSettings() does not read it.
    connect(blackoutButton, &QPushButton::toggled, link, &DmxOutLink::setBlackout);
    connect(releaseAllButton, &QPushButton::clicked, this, &DmxOutDialog::releaseAllRequested);
    connect(link, &DmxOutLink::failed, this, &DmxOutDialog::onFailed);
    connect(link, &DmxOutLink::runningChanged, this, [this](bool running) {
        // Blocked so that mirroring the link's state does not call setOutputOn() and start or stop
        // it again.
        const QSignalBlocker blocker(outputBox);
        outputBox->setChecked(running);
        showStatus();
    });
}

void DmxOutDialog::fillInterfaces()
{
    // Any carries an empty interface name.
    interfaceBox->addItem(QStringLiteral("Any (the system's choice)"), QString());
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (!(iface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            // One item per interface that is up, labelled with its first IPv4 address; the item's
            // data is the interface name.
            interfaceBox->addItem(QStringLiteral("%1 (%2)").arg(iface.humanReadableName(), entry.ip().toString()), iface.name());
            break;
        }
    }
    // A kept interface that is not there now stays chosen; starting then says it is missing.
    if (interfaceBox->findData(current.interfaceName) < 0)
        interfaceBox->addItem(QStringLiteral("%1 (not found)").arg(current.interfaceName), current.interfaceName);
}

void DmxOutDialog::showSettings()
{
    // Without the blockers each setValue or setCurrentIndex would call takeSettings() on
    // half-filled widgets and save a mix of old and new values.
    const QSignalBlocker b1(protocolBox), b2(universeBoxes[0]), b3(universeBoxes[1]), b4(destinationBox),
        b5(addressEdit), b6(interfaceBox), b7(priorityBox), b8(sourceNameEdit);
    const bool sacn = isSacn(current);
    protocolBox->setCurrentIndex(sacn ? 1 : 0);
    for (int o = 0; o < 2; ++o)
        universeBoxes[o]->setValue(current.universes()[o]);
    // The items are relabelled per protocol: index 0 is Multicast for sACN and Broadcast for
    // Art-Net, index 1 is Unicast for both.
    destinationBox->clear();
    destinationBox->addItems({sacn ? QStringLiteral("Multicast") : QStringLiteral("Broadcast"), QStringLiteral("Unicast")});
    const bool unicast = current.destination() == DmxOutSettings::Destination::Unicast;
    destinationBox->setCurrentIndex(unicast ? 1 : 0);
    addressEdit->setText(current.unicastAddress());
    addressEdit->setEnabled(unicast);
    // A name not in the list gives -1, which falls back to Any.
    interfaceBox->setCurrentIndex(std::max(0, interfaceBox->findData(current.interfaceName)));
    priorityBox->setValue(current.sacnPriority);
    priorityBox->setEnabled(sacn);
    sourceNameEdit->setText(current.sacnSourceName);
    sourceNameEdit->setEnabled(sacn);
    showStatus();
}

void DmxOutDialog::takeSettings()
{
    const bool sacn = isSacn(current);
    // Universes, destination and address are kept per protocol; only those of the current protocol
    // are written.
    int *universes = sacn ? current.sacnUniverses : current.artNetUniverses;
    for (int o = 0; o < 2; ++o)
        universes[o] = universeBoxes[o]->value();
    const bool unicast = destinationBox->currentIndex() == 1;
    (sacn ? current.sacnDestination : current.artNetDestination) = unicast
        ? DmxOutSettings::Destination::Unicast
        : (sacn ? DmxOutSettings::Destination::Multicast : DmxOutSettings::Destination::Broadcast);
    (sacn ? current.sacnAddress : current.artNetAddress) = addressEdit->text().trimmed();
    addressEdit->setEnabled(unicast);
    current.interfaceName = interfaceBox->currentData().toString();
    current.sacnPriority = priorityBox->value();
    current.sacnSourceName = sourceNameEdit->text();
    // Every change is saved at once, before any restart.
    current.save();
    // A new setting clears the last failure, so the status no longer reports it.
    failure.clear();
    if (link->isRunning()) {
        // Settings that cannot be sent with stop the output, saying why, as at the start.
        link->start(current);
    }
    showStatus();
}

void DmxOutDialog::setOutputOn(bool on)
{
    if (on)
        link->start(current);
    else
        link->stop();
    const QSignalBlocker blocker(outputBox);
    // The box shows whether the link really runs: a refused start unchecks it again.
    outputBox->setChecked(link->isRunning());
    showStatus();
}

void DmxOutDialog::showStatus()
{
    const QString problem = current.check();
    // While running the link's text shows; when off, a settings problem wins over the last
    // failure, and with neither the link's "Off" shows.
    if (link->isRunning() || (problem.isEmpty() && failure.isEmpty()))
        statusLabel->setText(link->statusText());
    else
        statusLabel->setText(QStringLiteral("Off: ") + (problem.isEmpty() ? failure : problem));
}

void DmxOutDialog::onFailed(const QString &message)
{
    failure = message;
    showStatus();
    // The warning is parented to the dialog only while the dialog is visible.
    Messages::warning(QStringLiteral("DMX Out"), message, isVisible() ? this : parentWidget());
}
