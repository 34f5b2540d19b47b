// Keeps a recovery copy of the main window's table while it has unsaved changes, removes it
// when they are saved or the program ends cleanly, and offers the copy a killed program
// left behind at the next start.
#pragma once

#include "recoveryschedule.h"
#include "recoverystore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class Widget;

class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    RecoveryKeeper(Widget *window, const QString &folder);
    // A clean end: the copy goes.
    ~RecoveryKeeper() override;

    RecoveryStore &store() { return m_store; }

    // The table changed: a copy is written when the schedule says so.
    void tableChanged();
    // After a Set or a Read: the copy is brought up to date at once.
    void writeSoon();
    // Asks about the newest copy a program that ended without cleaning up left behind.
    void offerRestore();

Q_SIGNALS:
    void copyWritten(const QString &path);

private:
    void writeCopy();
    void startTimer();

    Widget *m_window;
    RecoveryStore m_store;
    RecoverySchedule m_schedule;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
