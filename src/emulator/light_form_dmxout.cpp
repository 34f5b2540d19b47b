// The emulator window's DMX output on the network: the DMX monitor's values go out as
// Art-Net or sACN; the "DMX Out" button opens its settings.
#include "light_form.h"

#include "dmxoutdialog.h"
#include "dmxmonitorview.h"
#include "dmxoutlink.h"
#include "ui_light_form.h"

#include <QPushButton>

void light_Form::setUpDmxOut()
{
    dmxOut = new DmxOutLink(this);
    // Every channel the rules drive, with fades, whether or not a fixture is selected:
    // the box's output as the engine simulates it.
    connect(&engine, &EmulatorEngine::dmxChanged, dmxOut, [this](const DmxBatch &batch) {
        QList<int> channels, values;
        channels.reserve(batch.size());
        values.reserve(batch.size());
        for (const auto &[dmx, value] : batch) {
            channels << dmx;
            values << value;
        }
        dmxOut->setChannels(channels, values);
    });
}

void light_Form::syncDmxOut()
{
    QList<int> channels, values;
    for (int dmx = 1; dmx <= DmxMonitor::Channels; ++dmx) {
        channels << dmx;
        values << engine.monitor().value(dmx);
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
    engine.releaseAll(simClock());
    syncDmxOut();
    if (monitorView)
        monitorView->scheduleFrame();
}
