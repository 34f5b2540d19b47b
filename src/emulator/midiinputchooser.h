// The emulator's "MIDI Input" chooser and its "Thru" box: the program's one MIDI input,
// listed and chosen here as in the main window's Setting menu; Thru is kept in ./config.ini.
#pragma once

#include <QPointer>
#include <QWidget>

class MidiInput;
class QCheckBox;
class QComboBox;

class MidiInputChooser : public QWidget
{
    Q_OBJECT
public:
    explicit MidiInputChooser(QWidget *parent = nullptr);

    // The input listed and chosen; without one the chooser is disabled.
    void setInput(MidiInput *input);
    // Whether incoming messages are also sent to the MIDI output.
    bool thru() const;

    QComboBox *inputBox = nullptr;
    QCheckBox *thruBox = nullptr;

public Q_SLOTS:
    // Lists the choices again and shows the chosen one; an unchanged list is left alone, so
    // that an open popup stays open.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int row);

    QPointer<MidiInput> m_input;
};
