// The main window: owns the rule table, the link to the box and every dialog.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QSerialPort>
#include <QStringList>
#include <QWidget>

#include "devicesessionview.h"
#include "rowflash.h"

#include <functional>

class QActionGroup;
class QComboBox;
class QAction;
class QStandardItemModel;
class QTimer;
class MainWindow;
class About_Dialog;
class CombinedDelegate;
class EditHistory;
class FindBar;
class CheckPanel;
class StatusLine;
class CompareBar;
class ProjectDocument;
class RecoveryKeeper;
class RuleChanges;
class SharedFocusFilter;
class AliasEditDialog;
class AliasStore;
class SerialPort;
class DeviceSession;
class Bk_Tim_Dialog;
class Abt_Dialog;
class cof_Dialog;
class light_Form;
class MidiInput;
class MidiLearnControl;
class QLabel;
class QMenu;
class upgrade_Dialog;

QT_BEGIN_NAMESPACE
namespace Ui { class Widget; }
QT_END_NAMESPACE

class Widget : public QWidget, private DeviceSessionView
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    QStandardItemModel *ruleModel = nullptr;
    QStandardItemModel *remarkModel = nullptr;
    // Every change of the rule rows, for whoever follows the rules.
    RuleChanges *ruleChanges = nullptr;
    MainWindow *menuWindow = nullptr;
    // Built when first needed, as the other dialogs that hold no state of the box.
    About_Dialog *aboutDialog();
    CombinedDelegate *delegate = nullptr;
    QTimer *refreshTimer = nullptr;
    QTimer *controllerSweepTimer = nullptr;

    QByteArray tableStream;
    int cnum = 2;
    bool refreshPending = false;
    bool emulatorAutoUpdate = true;

    QString getNoteName(int n) const;
    QString getNoteName_c3(int n) const;
    QString getNoteName_c5(int n) const;
    int getMidiNumber(const QString &name) const;
    int getMidiNumber_c3(const QString &name) const;
    int getMidiNumber_c5(const QString &name) const;

    // Builds the table stream into tableStream; 0 refused, 1 written to the box, 2 built only.
    int send_ini(int mode);
    void processRow(int row, QByteArray record);
    // Replaces the rule rows with decoded records (the first 3072) and announces the new
    // table once they are in: what an opened project uses.
    void loadRecords(const QList<QByteArray> &records);
    // The same with every row in on return (a table from the box is reported with its rows
    // in place); the announcement still comes at the next turn.
    void loadRecordsAtOnce(const QList<QByteArray> &records);
    void showMsgBox(QString text);
    // The window's colours: a palette made from #4F4F4F, filling its background.
    void applyLook();

    // Where the manuals live; the host is chosen at build time.
    static QString manualUrl(const QString &path);

    // Undo and redo of table edits (widget_editing.cpp)
    EditHistory *editHistory = nullptr;
    void setupEditing();
    void setupEditMenu();
    void recordConventionChange(int from, int to);
    void restoreConvention(int c);

Q_SIGNALS:
    void updateTableData(int row, int col, const QString &changedString);
    void table_change();
    void send_combin(int num);
    void cnum_change(int cnum);
    // The window is on screen and the start-up work that waited for it has begun.
    void startupFinished();

public Q_SLOTS:
    void new_table();
    void exit_midi();
    void show_ab_dlg_Dialog();
    void open_chinese_fpd();
    void open_english_fpd();
    void change_c345(QAction *action);
    // A note-60 name picked in the menu: 1 C3, 2 C4, 3 C5; one step of the history.
    void chooseConvention(int c);
    void set_auto_updates(bool on);

    void onDataChanged33(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void handleDataChanged();
    void handleDataChanged2222(int row, int col, const QModelIndex &index);

// Device link: connecting, reading and writing the table, the box's settings.
public:
    DeviceSession *device = nullptr;
    SerialPort *serialPort = nullptr;
    Bk_Tim_Dialog *breakTimeDialog = nullptr;
    Abt_Dialog *mabDialog = nullptr;
    cof_Dialog *coefficientDialog = nullptr;
    double coefficientFactor = 1.0;    // the factor the emulator converts with
    bool isLinkConnected() const;
    // Starts writing the stream in 256-byte pieces, 20 ms apart, from the event loop; 1 when
    // it is on its way, 0 when it could not start.
    int transmitStream(const QByteArray &stream);
Q_SIGNALS:
    void connect_bt();
    void connect_abt();
    void connect_cof();
public Q_SLOTS:
    void on_connectButton_clicked();
    void Definite_connection(bool sure);
    void updateDeviceState();
    void handleSerialError(QSerialPort::SerialPortError error);
    void rec_data(QList<QByteArray> groupedData);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_clearButton_clicked();
    void show_Bk_Tim_Dialog();
    void show_Abt_Tim_Dialog();
    void show_Cof_Tim_Dialog();
    void factory_Dialog();
    void is_connect(int type);
    void rec_mp(double factor);
private:
    void setupDevice();
    // DeviceSessionView
    QWidget *sessionWindow() override { return this; }
    QComboBox *deviceChooser() override;
    void showLinkOpen(bool open) override;
    void enableExchanges(bool enabled) override;
    void showBoxTable(const QList<QByteArray> &records) override;
    QByteArray buildTableStream() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rulesChanged(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void applyConvention(int c);
    void startAfterFirstFrame();
    bool firstFrameShown = false;
    void sweepControllers();
    // Rows the next controller sweep looks at: only those changed since the last one.
    void markForSweep(int first, int last);
    int sweepFirst = 0;
    int sweepLast = -1;
    void setupTitles();
    void setupTables();

    Ui::Widget *ui;
    SharedFocusFilter *focusFilter = nullptr;
    About_Dialog *m_aboutDialog = nullptr;

    // DMX channel aliases (widget_aliases.cpp): the alias store does the work.
public:
    AliasStore *aliasStore = nullptr;
    AliasEditDialog *aliasDialog = nullptr;
    QTimer *aliasTimer = nullptr;
    QTimer *dmxRelabelTimer = nullptr;
    void readAliasesFromFile(const QString &path);
    void onEditAliasClicked();
    void getSecondColumnData();
    void relabelDmxSoon();
    void forgetAliases() override;
public Q_SLOTS:
    void changmarkname();
    void updateAliases();
private:
    void setupAliases();

    // Project files and unsaved changes (widget_project.cpp)
public:
    ProjectDocument *projectDocument = nullptr;
    RecoveryKeeper *recovery = nullptr;
    // Save File and Open File on a given path, without the file dialog.
    bool saveProject(const QString &path);
    bool openProject(const QString &path);
    // Before unsaved changes would be thrown away, lets the user save them, discard them or
    // cancel; false when the user cancels or the save fails: the caller must then stop.
    bool maybeKeepUnsavedChanges() override;
public Q_SLOTS:
    // File > "Open Recent": asks about unsaved changes, opens, and drops a file that is gone.
    void openRecentFile(const QString &path);
    void open_midi_file();
    bool save_file();
    bool save_As_file();
private:
    void setupProject();
    void updateWindowTitle();
    void rememberFile(const QString &path);

    // The emulator window and what the main window carries over to it (widget_emulator.cpp)
public:
    light_Form *emulatorWindow = nullptr;
    double emulatorCoefficient() const;
    // Emulator > "Open"; not a slot, as the form has no pushButton_4 to connect it by name.
    void on_pushButton_4_clicked();
public Q_SLOTS:
    void updatalightdata();
    void updateTableDataSlot(int row, int col, const QString &text);
    void onDataChanged333(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void onDataChanged55();
    // `row` is the last of the `count` rows inserted above.
    void startrow_rec(int row, int count = 1);
    void startrow_rec2(int firstRow, int lastRow);
private:
    void setupEmulator();
    void refreshEmulatorMirrors();
    void refreshEmulator();
    // Firmware upgrade and the software update check (widget_update.cpp)
public:
    upgrade_Dialog *upgradeDialog();
    static int compareVersions(const QString &a, const QString &b);
    // `--no-update-check`: no window of this run asks the server at start, whatever
    // Help > "Check for Updates at Start" says.
    static void setStartupUpdateCheckAllowed(bool allowed);
public Q_SLOTS:
    void show_ug_dlg_Dialog();
    void upadte_test();
    void upadte_test2();
    void setCheckUpdatesAtStart(bool on);
private:
    void setupUpgrade();
    bool startupUpdateCheckAllowed = true;  // the command line's word, taken at construction
    upgrade_Dialog *m_upgradeDialog = nullptr;

    // Find bar, Go to SN, the hiding of empty rows, the rule check and the status line
    // (widget_sheet.cpp)
public:
    FindBar *findBar = nullptr;
    CheckPanel *checkPanel = nullptr;
    StatusLine *statusLine = nullptr;
    CompareBar *compareBar = nullptr;
public Q_SLOTS:
    // File > "Export CSV..." and "Import CSV..." with their file dialogs.
    void exportCsv();
    void importCsv();
    // File > "Export JSON..." and "Import JSON...".
    void exportJson();
    void importJson();
private:
    void setupSheet();
    void setupStatusLine();

    // MIDI input and MIDI learn (widget_midi.cpp)
public:
    MidiInput *midiInput = nullptr;
    MidiLearnControl *midiLearn = nullptr;
    QLabel *midiNotice = nullptr;
    // Setting > "MIDI Input": opens the input of this name (empty: none) and keeps the choice.
    void chooseMidiInput(const QString &name);
private:
    void setupMidiInput();
    void fillMidiInputMenu(QMenu *menu);
    void showMidiNotice(const QString &text);

    // Which rule fires (widget_rulewatch.cpp): rows a played or incoming message matched
    // light up briefly; the message panel's double-click selects rules here.
public:
    RowFlash ruleFlash;
    QTimer *ruleFlashTimer = nullptr;
    // Selects the rules of these SNs, the first one current and scrolled to.
    void showRules(const QList<int> &sns);
private:
    void setupRuleWatch();
    void armRuleFlash();
    void repaintRows(const QList<int> &rows);
    QElapsedTimer ruleFlashClock;
};
