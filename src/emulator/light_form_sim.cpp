// The conversion simulation's window side: key handlers, the fade timer and publishing.
#include "light_form.h"

#include "dmxmonitorview.h"
#include "fixturedetailsdialog.h"
#include "fixtureitem.h"
#include "globaldata.h"
#include "keyboardwidget.h"
#include "messages.h"
#include "ruletable.h"
#include "screenfitter.h"
#include "ui_light_form.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>

namespace {

void warnCannotPlay(QWidget *parent)
{
    Messages::warning(QStringLiteral("Connection Failed"),
                      QStringLiteral("The device is not connected. Unable to send control change message."), parent);
}

qint64 earliest(qint64 a, qint64 b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

} // namespace

void light_Form::setUpSimulation()
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    simClock = [started] { return started->elapsed(); };
    fadeTimer = new QTimer(this);
    fadeTimer->setSingleShot(true);
    fadeTimer->setTimerType(Qt::PreciseTimer);
    connect(fadeTimer, &QTimer::timeout, this, &light_Form::advanceFades);
    registryOutput.applied = [this](const QList<int> &channels, const QList<int> &values) {
        showPublished(channels, values);
    };
    setUpDmxOut();
}

void light_Form::syncRuleSource()
{
    // The channel and the coefficient are written into the window without notice: read
    // them at each event, as the rules themselves are read live.
    RuleSource &rules = sim.rules();
    rules.table = tableModel;
    rules.mirror = &ruleMirror;
    rules.channelText = simulatedChannel > 0 ? QString::number(simulatedChannel) : selectedChannelText();
    rules.coefficient = coefficient;
    monitor.rules() = rules;
}

void light_Form::simulate(EventKind kind, int number, int value)
{
    const qint64 now = simClock();
    syncRuleSource();
    monitor.handleEvent(kind, number, value, now);
    if (currentFixture)
        sim.handleEvent(kind, number, value, now);
    armFadeTimer(now);
    if (monitorView)
        monitorView->scheduleFrame();
}

void light_Form::advanceFades()
{
    const qint64 now = simClock();
    sim.advance(now);
    monitor.advance(now);
    armFadeTimer(now);
    if (monitorView)
        monitorView->scheduleFrame();
}

void light_Form::armFadeTimer(qint64 now)
{
    const qint64 next = earliest(sim.nextTick(), monitor.simulation().nextTick());
    if (next < 0) {
        fadeTimer->stop();
        return;
    }
    fadeTimer->start(int(std::max<qint64>(0, next - now)));
}

void light_Form::resetSimulation()
{
    sim.reset();
    monitor.reset();
    syncDmxOut();
    fadeTimer->stop();
    if (monitorView)
        monitorView->scheduleFrame();
}

void light_Form::updateFixtureDmxValue(int controller, int value)
{
    simulate(EventKind::CC, controller, value);
}

void light_Form::updateFixtureDmxValue_note(int note, int velocity)
{
    simulate(EventKind::Note, note, velocity);
}

void light_Form::updateFixtureDmxValue_at(int note, int pressure)
{
    simulate(EventKind::AT, note, pressure);
}

void light_Form::updateFixtureAttribute(int dmxChannel, int value)
{
    GlobalData::instance().updateFixtureChannelValue(dmxChannel, value);
    showPublished({dmxChannel}, {value});
}

void light_Form::showPublished(const QList<int> &channels, const QList<int> &values)
{
    if (detailsDialog) {
        QStandardItemModel *details = detailsDialog->getDetailsModel();
        for (int r = 0; r < details->rowCount(); ++r) {
            const QStandardItem *dmx = details->item(r, 1);
            QStandardItem *valueCell = details->item(r, 2);
            if (!dmx || !valueCell)
                continue;
            const qsizetype i = channels.indexOf(RuleMirror::panelDmxChannel(dmx->text()));
            if (i >= 0)
                valueCell->setText(QString::number(values.at(i)));
        }
    }
    if (currentFixture && !GlobalData::instance().getLightFixture(currentFixture->getFixtureName()).name.isEmpty())
        currentFixture->updateColor();
}

void light_Form::playKey(bool noteKeyboardKey, int note, int value, const QString &event)
{
    const int ch = selectedChannel();
    if (noteKeyboardKey) {
        sendnote(ch, note, value);
        addMessageToTable(event, ch, QString::number(note), QString::number(value));
        updateFixtureDmxValue_note(note, value);
    } else {
        sendAftertouch(ch, note, value);
        addMessageToTable(QStringLiteral("AT"), ch, QString::number(note), QString::number(value));
        updateFixtureDmxValue_at(note, value);
    }
}

void light_Form::onNoteOn(int note, int velocity)
{
    auto *keyboard = qobject_cast<KeyboardWidget *>(sender());
    if (!keyboard || (keyboard != noteKeyboard && keyboard != atKeyboard))
        return;
    const bool isNote = keyboard == noteKeyboard;
    const bool hasKey = keyboard->assignedKey(note) != nullptr;
    const auto plain = [&] {
        playKey(isNote, note, velocity, velocity > 0 ? QStringLiteral("Note On") : QStringLiteral("Note Off"));
    };
    if (!noteHold && !atHold) {
        if (!hasKey)
            return;
        if (!midiConnected) {
            warnCannotPlay(this);
            return;
        }
        plain();
        return;
    }
    if (!midiConnected || !hasKey)
        return;
    if (!(isNote ? noteHold : atHold)) {
        plain();
        return;
    }
    HoldLatch &latch = isNote ? noteLatched : atLatched;
    const int value = latch.press(note, velocity);
    if (value < 0)
        return;
    playKey(isNote, note, value, latch.isLatched(note) ? QStringLiteral("Note On") : QStringLiteral("Note Off"));
}

void light_Form::onNoteOff(int note, int)
{
    auto *keyboard = qobject_cast<KeyboardWidget *>(sender());
    const bool fromKeyboard = keyboard && (keyboard == noteKeyboard || keyboard == atKeyboard);
    const bool isNote = keyboard == noteKeyboard;
    if (noteHold || atHold) {
        if (!fromKeyboard || !midiConnected || !keyboard->assignedKey(note))
            return;
        if (!(isNote ? noteHold : atHold)) {
            playKey(isNote, note, 0, QStringLiteral("Note Off"));
            return;
        }
        HoldLatch &latch = isNote ? noteLatched : atLatched;
        const int value = latch.release(note);
        if (value < 0)
            return;
        playKey(isNote, note, value, latch.isLatched(note) ? QStringLiteral("Note On") : QStringLiteral("Note Off"));
        return;
    }
    if (!fromKeyboard)
        return;
    // Only enabled rules of the key's own kind decide, and only a Toggle of "ON" holds the
    // light: so does the box.
    syncRuleSource();
    const bool ignored = sim.releaseIgnored(isNote ? EventKind::Note : EventKind::AT, note);
    if (!midiConnected) {
        warnCannotPlay(this);
        return;
    }
    if (!keyboard->assignedKey(note) || ignored)
        return;
    playKey(isNote, note, 0, QStringLiteral("Note Off"));
}

QList<QStringList> light_Form::findMatchingRows(const QString &status, const QString &number) const
{
    QList<QStringList> rows;
    if (!tableModel)
        return rows;
    const int n = Conversion::controllerNumber(number);
    if (n < 0)
        return rows;
    for (int r = 0; r < tableModel->rowCount(); ++r) {
        const QStandardItem *statusCell = tableModel->item(r, RuleTable::Status);
        const QStandardItem *controller = tableModel->item(r, RuleTable::Controller);
        if (!statusCell || !controller || statusCell->text() != status
            || Conversion::controllerNumber(controller->text()) != n)
            continue;
        QStringList texts;
        for (int c = 0; c < RuleTable::ColumnCount; ++c) {
            const QStandardItem *item = tableModel->item(r, c);
            texts << (item ? item->text() : QString());
        }
        rows << texts;
    }
    return rows;
}

void light_Form::showDmxMonitor()
{
    if (!monitorView) {
        monitorView = new DmxMonitorView(&monitor, this);
        monitorView->setWindowFlag(Qt::Window, true);
        ScreenFitter::remember(monitorView, QStringLiteral("dmxMonitor"));
    }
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
    buildDmxOutButton();
}

void light_Form::refreshMonitor()
{
    syncRuleSource();
    monitor.refreshDriven();
    if (monitorView) {
        monitorView->setAliases(channelAliases ? channelAliases() : QStringList());
        monitorView->viewport()->update();
    }
}
