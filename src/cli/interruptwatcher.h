// Turns Ctrl+C (SIGINT) and SIGTERM into a signal of the event loop, so that a command can
// stop cleanly and say what state it leaves behind.
#pragma once

#include <QObject>

class QSocketNotifier;

class InterruptWatcher : public QObject
{
    Q_OBJECT
public:
    explicit InterruptWatcher(QObject *parent = nullptr);
    ~InterruptWatcher() override;

    bool wasInterrupted() const { return m_interrupted; }
    // While inactive, Ctrl+C ends the program at once: right for a question on the terminal,
    // which must not wait for Enter to be interrupted.
    void setActive(bool active);

Q_SIGNALS:
    void interrupted();

private:
    QSocketNotifier *m_notifier = nullptr;
    bool m_interrupted = false;
};
