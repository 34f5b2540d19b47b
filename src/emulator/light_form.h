// The emulator window: a stage for light fixtures, the play controls and the MIDI output,
// following the main window's rule table.
#pragma once

#include "emulatorengine.h"
#include "fixturefile.h"
#include "fixturerecords.h"
#include "mididestinationscanner.h"
#include "mididevicelist.h"
#include "picturestore.h"
#include "fixturesync.h"
#include "midiinputqueue.h"
#include "rulemirror.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AddFixtureDialog;
class QGraphicsProxyWidget;
class QGraphicsScene;
class QCheckBox;
class QRectF;
class ResizableGraphicsProxyWidget;
class QLabel;
class QTimer;
class FaderStrip;
class QSlider;
class DmxMonitorView;
class DmxOutDialog;
class DmxOutLink;
class KeyboardWidget;
class QMenuBar;
class QPushButton;
class QStandardItemModel;
class FixtureDetailsDialog;
class FixtureItem;
class MyResizablePixmapItem;
class QPixmap;
class MidiMessageLog;
class MidiMessagePanel;
class QMidiOut;
class MidiInput;
class MidiInputChooser;

QT_BEGIN_NAMESPACE
namespace Ui { class light_Form; }
QT_END_NAMESPACE

class light_Form : public QWidget
{
    Q_OBJECT
public:
    explicit light_Form(QWidget *parent = nullptr);
    ~light_Form() override;

    // The form, the stage, the dialogs and the message panel are built when the window is
    // first shown (or first needed), so that start-up does not pay for them.
    void ensureBuilt();
    bool isBuilt() const { return ui != nullptr; }

    QStandardItemModel *tableModel = nullptr;
    QStandardItemModel *abNameModel = nullptr;
    QList<MirrorEntry> ruleMirror;
    QList<MirrorEntry> controllerMirror;
    double coefficient = 1.0;
    QList<FixtureData> fixtureDataList;
    QList<FixtureItem *> fixtureItems;
    FixtureItem *currentFixture = nullptr;
    // The fixture clicked last (nullptr: none); the simulation follows only while there is one.
    void selectFixture(FixtureItem *item);
    QGraphicsScene *scene = nullptr;
    FixtureDetailsDialog *detailsDialog = nullptr;
    QPushButton *detailsButton = nullptr;
    QPointF dragStartPos;
    bool dragging = false;
    QString projectPath;
    // Where chosen background pictures are copied, so that a saved project can name them.
    QString pixFolder = PictureStore::defaultFolder();
    int cnum = 2;

    std::unique_ptr<QMidiOut> midiOut;
    MidiMessageLog *messageLog = nullptr;
    MidiMessagePanel *messagePanel = nullptr;
    QMenuBar *menuBar = nullptr;

    // Every decision of the play surface and the simulation; the window forwards to it.
    EmulatorEngine engine;

    // The play surface and the MIDI output.
    bool midiConnected() const { return engine.isConnected(); }
    KeyboardWidget *noteKeyboard = nullptr;
    KeyboardWidget *atKeyboard = nullptr;
    bool noteHold() const { return engine.hold(EmulatorEngine::Keyboard::Note); }
    bool atHold() const { return engine.hold(EmulatorEngine::Keyboard::AT); }
    QList<QSlider *> faderSliders;
    QList<QLabel *> faderLabels;
    // Channel 1..16 and its text, as the channel list shows them.
    int selectedChannel() const;
    QString selectedChannelText() const;
    void sendnote(int channel, int note, int velocity);
    void sendAftertouch(int channel, int note, int pressure);
    void sendControlChange(int channel, int controller, int value);
    // True when a rule row has exactly these Status, Controller and Channel texts and is enabled.
    bool isGroupActive(const QString &status, const QString &controller, const QString &channel) const;
    FaderStrip *faderStrip = nullptr;

    // The controller (light_form_midiin.cpp): the program's one MIDI input, chosen here or in
    // the main window, plays the emulator once the window has been built.
    void setMidiInput(MidiInput *input);
    MidiInputChooser *midiInputChooser = nullptr;

    // The conversion simulation.
    QList<QStringList> findMatchingRows(const QString &status, const QString &number) const;
    DmxMonitorView *monitorView = nullptr;
    // The names of the DMX channels, for the monitor; the main window gives them.
    std::function<QStringList()> channelAliases;
    // Time in ms for the simulation; tests give their own.
    std::function<qint64()> simClock;
    // One single-shot timer, armed for the engine's next fade tick.
    QTimer *fadeTimer = nullptr;
    // Plays the fade ticks due now and arms the timer for the next one.
    void advanceFades();
    // A new rig starts from nothing: values, toggle phases and fades are forgotten.
    void resetSimulation();
    // The DMX output on the network (light_form_dmxout.cpp): the monitor's values go out.
    DmxOutLink *dmxOut = nullptr;
    DmxOutDialog *dmxOutDialog = nullptr;
    void showDmxOut();
    // Ends all fades and latched notes: every value goes back to 0.
    void releaseAll();
    void showDmxMonitor();
    // The monitor follows a refresh of the rules: driven channels and aliases.
    void refreshMonitor();

    // The File menu's handlers; the fixture file completes them.
    void on_pushButton_8_clicked();
    void on_pushButton_3_clicked2();

    // --- The stage: fixtures added and edited, background pictures, the details panel ---
    ResizableGraphicsProxyWidget *detailsProxy = nullptr;
    QGraphicsProxyWidget *detailsButtonProxy = nullptr;
    AddFixtureDialog *addFixtureDialog = nullptr;
    FixtureData getFixtureDataByName(const QString &name) const;
    void handleFixtureDoubleClick(const FixtureData &fixture);
    void updateWidgetPositions(const QRectF &visibleRect);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // --- end of the stage ---

    void addMessageToTable(const QString &event, int channel, const QString &number, const QString &value);
    // The message panel's log takes the engine's rows at frames: the timer of those frames.
    QTimer *logFrameTimer = nullptr;
    // The fixture details of a registered fixture in the details panel.
    void showFixtureDetails(const QString &name);

Q_SIGNALS:
    // A row of the message panel was double-clicked: the main window selects these rules.
    void rulesRequested(const QList<int> &sns);

public Q_SLOTS:
    void setTableModel(QStandardItemModel *model);
    void setAbNameModel(QStandardItemModel *model);
    void extractColumnsDataToMember();
    void filterColumnData();
    void saveNoAndFixColumns();
    void change_GlobalData();
    void UpdateFixtureDetails();
    void change_table_data(int row, int col, QString text);
    void changeremark(int row, QString text);
    // `count` rows were inserted above SN startSN.
    void change_sn(int startSN, int count = 1);
    void change_sn2(int firstRow, int lastRow);
    void rec_combin(int num);
    void updateSliderVisibility();
    void parseNoteModeMappings();
    void parseNoteModeMappings2();
    void clearTable();
    void updateKeyboardLabels(int convention);
    // Reads the MIDI destinations again: when the window is shown and when the list is opened.
    void scanConnectionList();
    void on_pushButton_5_clicked();
    void on_comboBox_2_currentIndexChanged(int index);
    void on_checkBox_clicked(bool checked);
    void on_checkBox_2_clicked(bool checked);
    void on_checkBox_3_clicked(bool checked);
    void onToggleChanged1(int state);
    void onToggleChanged2(int state);

    // The simulation's handlers, fed by the keyboards and the faders.
    void onNoteOn(int note, int velocity);
    void onNoteOff(int note, int velocity);
    void updateFixtureDmxValue(int controller, int value);
    void updateFixtureDmxValue_note(int note, int velocity);
    void updateFixtureDmxValue_at(int note, int pressure);
    void updateFixtureAttribute(int dmxChannel, int value);

    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_7_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenuBar();
    // The keyboards, faders and MIDI choosers, built with the form.
    void buildPlaySurface();
    // A keyboard area: its caption, its "Hold" box and the keyboard in a scrolling row.
    QWidget *buildKeyboardArea(const QString &caption, KeyboardWidget *keyboard, QCheckBox **holdBox);
    void fillDeviceList(bool renameBox);
    void onFaderMoved(int controller, int value);
    void buildMidiInputChooser();
    // Incoming messages go through the engine at their arrival time, out again when Thru is
    // ticked, and show on the play surface of the selected channel.
    void playIncoming(const QList<MidiInputQueue::Entry> &batch);
    void sendThru(const MidiMessage &message);
    void showIncoming(const MidiMessage &message);
    void setMidiConnected(bool connected);
    // The keys show the engine's latches and rules again.
    void refreshKeys();
    // Deletes every fixture item and forgets the fixtures: records, registry, used SNs,
    // the selected fixture and the details panel's contents. Background pictures stay.
    void clearFixtures();
    bool writeFixtureFile(const QString &path);
    // Puts the backgrounds of an opened file in place of the stage's; what could not be
    // restored, one line each.
    QStringList restoreBackgrounds(const QList<FixtureFile::Background> &backgrounds, int broken);
    // Where the i-th fixture of a file without stage keys goes: rows inside the visible stage.
    QPointF loadPosition(int i) const;
    FixtureSync sync();
    // The simulation's side of the play surface (light_form_sim.cpp).
    void setUpSimulation();
    void buildMonitorButton();
    void setUpDmxOut();
    void buildDmxOutButton();
    // The network output starts over from the monitor's values (after a reset).
    void syncDmxOut();
    void wrapControls();
    void armFadeTimer(qint64 next);
    // The message log: a reported row waits for the next frame; Pause holds rows back.
    void logReported(const MidiLogEntry &entry);
    void armLogFrame();
    void showLogFrame();
    void setLogPaused(bool paused);
    // The details panel's "Value" rows and the stage follow published values.
    void showPublished(const DmxBatch &batch);
    // The keyboard that sent a note signal, or none.
    std::optional<EmulatorEngine::Keyboard> keyboardOf(QObject *sender) const;

    // --- The stage ---
    void buildStage();
    QRectF visibleStage() const;
    // [SN text, DMX text, remark] of every rule row that has a DMX channel.
    QList<QList<QString>> candidateRows() const;
    // Pushes a new fixture right past the other fixtures, in rows inside the visible stage.
    void placeNewFixture(FixtureItem *item);
    // A fixture item whose clicks select it and open its details.
    FixtureItem *newFixtureItem(const QString &name);
    void placeDetailsPanel();
    void setDetailsPanelOpen(bool open);
    // Hides and empties the panel: its fixture is gone.
    void closeDetailsPanel();
    void chooseBackgroundPicture(const QPoint &globalPos);
    MyResizablePixmapItem *addBackground(const QPixmap &picture, const QString &storedPath);
    bool detailsButtonEvent(QEvent *event);
    // --- end of the stage ---

    Ui::light_Form *ui = nullptr;

    MidiDeviceList deviceList;
    // Open while the window is shown; the list is read again when it is shown and opened.
    MidiDestinationScanner destinationScanner;
    QWidget *noteArea = nullptr;
    QWidget *atArea = nullptr;
    QCheckBox *noteHoldBox = nullptr;
    QCheckBox *atHoldBox = nullptr;
    // The naming convention of the key labels, applied when the keyboards are built; 0
    // until one is chosen.
    int labelConvention = 0;
    QPointer<MidiInput> midiInput;
};
