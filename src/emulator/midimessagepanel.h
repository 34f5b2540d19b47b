// The floating "MIDI Message" window: the log of played messages above a "Clear" button.
#pragma once

#include <QDialog>

class QPushButton;
class QTableView;
class MidiMessageLog;

class MidiMessagePanel : public QDialog
{
    Q_OBJECT
public:
    MidiMessagePanel(MidiMessageLog *log, QWidget *parent = nullptr);

    QTableView *tableView = nullptr;
    QPushButton *clearButton = nullptr;

protected:
    // The view follows the log only while it is shown: a hidden view would still lay out
    // every row that comes and goes.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    MidiMessageLog *log = nullptr;
};
