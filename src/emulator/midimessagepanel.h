// The floating "MIDI Message" window: the log of messages played out and taken in, with
// filters by kind and channel above it and "Pause" and "Clear" below. A double-click on a
// row asks for the rules it matched.
#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class MidiLogFilter;
class MidiMessageLog;

class MidiMessagePanel : public QDialog
{
    Q_OBJECT
public:
    MidiMessagePanel(MidiMessageLog *log, QWidget *parent = nullptr);

    QTableView *tableView = nullptr;
    QComboBox *kindFilter = nullptr;
    QComboBox *channelFilter = nullptr;
    QPushButton *pauseButton = nullptr;
    QPushButton *clearButton = nullptr;
    MidiLogFilter *filter = nullptr;

    // Follows the newest row, unless paused.
    void followNewest();

Q_SIGNALS:
    // A row was double-clicked: the SNs of the rules its message matched (never empty).
    void rulesRequested(const QList<int> &sns);

protected:
    // The view follows the log only while it is shown: a hidden view would still lay out
    // every row that comes and goes.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onDoubleClicked(const QModelIndex &index);

    MidiMessageLog *log = nullptr;
    QLabel *pausedNote = nullptr;
};
