// The conversion simulation's window side: the keyboards' signals and the fade timer
// forwarded to the engine, and what it publishes shown in the details panel and on the stage.
#include "light_form.h"

#include "dmxmonitorview.h"
#include "fixturedetailsdialog.h"
#include "fixtureitem.h"
#include "globaldata.h"
#include "keyboardwidget.h"
#include "messages.h"
#include "qmidiout.h"
#include "screenfitter.h"
#include "ui_light_form.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>

// Runs the emulator's timed simulation: setUpSimulation starts a clock in milliseconds, shared
// through simClock, and wires the engine's signals to a single-shot fade timer, the details panel,
// the DMX monitor, the log and the MIDI output. The engine reports when it next needs time to
// pass; armFadeTimer turns that into a delay, and advanceFades calls engine.advance when the timer
// fires, so fades move only when the engine asks. Key and value updates are passed to the engine
// with simClock's time, and showPublished copies published DMX values into the details panel and
// recolours the selected fixture. setUpSimulation must run before these, since they use simClock
// and the timers.
void light_Form::setUpSimulation()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // The timer is held by shared_ptr inside the closure, so the clock stays valid for as long as
    // simClock is kept.
    simClock = [started] { return started->elapsed(); };
    fadeTimer = new QTimer(this);
    // Single-shot, since it is started again with a new delay each time the engine reports its
    // next tick.
    fadeTimer->setSingleShot(true);
    fadeTimer->setTimerType(Qt::PreciseTimer);
    connect(fadeTimer, &QTimer::timeout, this, &light_Form::advanceFades);
    engine.setRuleInputs(tableModel, &ruleMirror, &coefficient);
    connect(&engine, &EmulatorEngine::nextTickChanged, this, &light_Form::armFadeTimer);
    connect(&engine, &EmulatorEngine::fixturesChanged, this, &light_Form::showPublished);
    connect(&engine, &EmulatorEngine::dmxChanged, this, [this] {
        if (monitorView)
            monitorView->scheduleFrame();
    });
    logFrameTimer = new QTimer(this);
    logFrameTimer->setSingleShot(true);
    logFrameTimer->setTimerType(Qt::PreciseTimer);
    connect(logFrameTimer, &QTimer::timeout, this, &light_Form::showLogFrame);
    connect(&engine, &EmulatorEngine::reported, this, &light_Form::logReported);
    connect(&engine, &EmulatorEngine::warning, this,
            [this](const QString &title, const QString &text) { Messages::warning(title, text, this); });
    connect(&engine, &EmulatorEngine::midiOut, this, [this](const MidiMessage &message) {
        const QByteArray b = message.toBytes();
        // Only three-byte messages are sent here, packed low byte first: 0x90, 60, 100 gives
        // 0x643C90.
        if (b.size() == 3)
            midiOut->sendMidiMessage(QStringLiteral("short"), quint8(b[0]) | quint8(b[1]) << 8 | quint8(b[2]) << 16);
    });
    setUpDmxOut();
}

void light_Form::advanceFades()
{
    engine.advance(simClock());
}

void light_Form::armFadeTimer(qint64 next)
{
    // A negative time means nothing is due. Otherwise the delay is the time left, e.g. next 1500
    // at now 1480 gives 20 ms; a time already past gives 0 and fires at once.
    if (next < 0)
        fadeTimer->stop();
    else
        fadeTimer->start(int(std::max<qint64>(0, next - simClock())));
}

void light_Form::resetSimulation()
{
    engine.reset();
    syncDmxOut();
    if (monitorView)
        monitorView->scheduleFrame();
}

void light_Form::updateFixtureDmxValue(int controller, int value)
{
    engine.convert(EventKind::CC, controller, value, simClock());
}

void light_Form::updateFixtureDmxValue_note(int note, int velocity)
{
    engine.convert(EventKind::Note, note, velocity, simClock());
}

void light_Form::updateFixtureDmxValue_at(int note, int pressure)
{
    engine.convert(EventKind::AT, note, pressure, simClock());
}

void light_Form::updateFixtureAttribute(int dmxChannel, int value)
{
    engine.publishToFixtures(dmxChannel, value);
}

void light_Form::selectFixture(FixtureItem *item)
{
    currentFixture = item;
    // The engine is told only whether a fixture is selected, not which one.
    engine.setFixtureSelected(item != nullptr);
}

void light_Form::showPublished(const DmxBatch &batch)
{
    if (detailsDialog) {
        QStandardItemModel *details = detailsDialog->getDetailsModel();
        // Each panel row's DMX text is turned into a channel, and its value cell takes the first
        // batch entry for that channel; rows with no match keep their old value.
        for (int r = 0; r < details->rowCount(); ++r) {
            const QStandardItem *dmx = details->item(r, 1);
            QStandardItem *valueCell = details->item(r, 2);
            if (!dmx || !valueCell)
                continue;
            const int channel = RuleMirror::panelDmxChannel(dmx->text());
            const auto it = std::find_if(batch.cbegin(), batch.cend(),
                                         [channel](const QPair<int, int> &p) { return p.first == channel; });
            if (it != batch.cend())
                valueCell->setText(QString::number(it->second));
        }
    }
    // The selected fixture is recoloured only while its name still finds a fixture in the global
    // data.
    if (currentFixture && !GlobalData::instance().getLightFixture(currentFixture->getFixtureName()).name.isEmpty())
        currentFixture->updateColor();
}

std::optional<EmulatorEngine::Keyboard> light_Form::keyboardOf(QObject *from) const
{
    // sender() is null when the slot is called directly, so such calls give nullopt and are
    // ignored.
    if (from && from == noteKeyboard)
        return EmulatorEngine::Keyboard::Note;
    if (from && from == atKeyboard)
        return EmulatorEngine::Keyboard::AT;
    return std::nullopt;
}

void light_Form::onNoteOn(int note, int velocity)
{
    if (const auto keyboard = keyboardOf(sender()))
        engine.keyPressed(*keyboard, note, velocity, simClock());
}

void light_Form::onNoteOff(int note, int)
{
    // The release velocity is not used.
    if (const auto keyboard = keyboardOf(sender()))
        engine.keyReleased(*keyboard, note, simClock());
}

QList<QStringList> light_Form::findMatchingRows(const QString &status, const QString &number) const
{
    return engine.findMatchingRows(status, number);
}

void light_Form::showDmxMonitor()
{
    // The monitor is made once, on first use, as a separate window owned by the form; its place on
    // screen is remembered under "dmxMonitor".
    if (!monitorView) {
        monitorView = new DmxMonitorView(&engine.monitor(), this);
        monitorView->setWindowFlag(Qt::Window, true);
        ScreenFitter::remember(monitorView, QStringLiteral("dmxMonitor"));
    }
    // The monitor reads the driven channels and aliases again each time it is opened.
    refreshMonitor();
    monitorView->show();
    monitorView->raise();
    monitorView->activateWindow();
}

void light_Form::buildMonitorButton()
{
    // Beside "Show MIDI Message": both open a window that watches what is played.
    auto *button = new QPushButton(QStringLiteral("DMX Monitor"), this);
    button->setObjectName(QStringLiteral("dmxMonitorButton"));
    ui->controlsLayout->insertWidget(ui->controlsLayout->indexOf(ui->pushButton_7) + 1, button);
    connect(button, &QPushButton::clicked, this, &light_Form::showDmxMonitor);
    // The DMX output button is added together with the monitor button.
    buildDmxOutButton();
}

void light_Form::refreshMonitor()
{
    // The engine works out the driven channels again even when no monitor is open; the aliases
    // come from the callback only if one is set.
    engine.refreshDriven();
    if (monitorView) {
        monitorView->setAliases(channelAliases ? channelAliases() : QStringList());
        monitorView->viewport()->update();
    }
}
