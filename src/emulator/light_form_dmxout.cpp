// The emulator window's DMX output on the network: the DMX monitor's values go out as
// Art-Net or sACN; the "DMX Out" button opens its settings.
#include "light_form.h"

#include "dmxoutdialog.h"
#include "dmxoutlink.h"
#include "dmxoutputtee.h"
#include "ui_light_form.h"

#include <QPushButton>

void light_Form::setUpDmxOut()
{
    dmxOut = new DmxOutLink(this);
    // Every channel the rules drive, with fades, whether or not a fixture is selected:
    // what the monitor's simulation publishes.
    dmxOutTee = std::make_unique<DmxOutputTee>(&monitor, [this](const QList<int> &channels, const QList<int> &values) {
        dmxOut->setChannels(channels, values);
    });
    monitor.simulation().setOutput(dmxOutTee.get());
}

void light_Form::syncDmxOut()
{
    QList<int> channels, values;
    for (int dmx = 1; dmx <= DmxMonitor::Channels; ++dmx) {
        channels << dmx;
        values << monitor.value(dmx);
    }
    dmxOut->setChannels(channels, values);
}

void light_Form::buildDmxOutButton()
{
    auto *button = new QPushButton(QStringLiteral("DMX Out"), this);
    button->setObjectName(QStringLiteral("dmxOutButton"));
    auto *monitorButton = findChild<QPushButton *>(QStringLiteral("dmxMonitorButton"));
    ui->controlsLayout->insertWidget(ui->controlsLayout->indexOf(monitorButton) + 1, button);
    connect(button, &QPushButton::clicked, this, &light_Form::showDmxOut);
}

void light_Form::showDmxOut()
{
    if (!dmxOutDialog) {
        dmxOutDialog = new DmxOutDialog(dmxOut, this);
        connect(dmxOutDialog, &DmxOutDialog::releaseAllRequested, this, &light_Form::releaseAll);
    }
    dmxOutDialog->show();
    dmxOutDialog->raise();
    dmxOutDialog->activateWindow();
}

void light_Form::releaseAll()
{
    if (noteKeyboard)
        releaseLatchedNotes(noteKeyboard);
    if (atKeyboard)
        releaseLatchedNotes(atKeyboard);
    QList<int> lit;
    for (int dmx = 1; dmx <= DmxMonitor::Channels; ++dmx) {
        if (monitor.value(dmx) != 0)
            lit << dmx;
    }
    // Fades end where they are going: nothing is left to fade once all is at 0.
    resetSimulation();
    for (int dmx : std::as_const(lit))
        registryOutput.publish(dmx, 0);
    registryOutput.flush();
}
