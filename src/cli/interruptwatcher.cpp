/*
 * Signal-to-event-loop bridge: while active, SIGINT and SIGTERM run a handler that writes one byte
 * into a pipe, and a socket notifier on the pipe's read end wakes the event loop, which sets the
 * interrupted flag and emits interrupted(). The pipe is made once per process and shared by every
 * watcher.
 */
#include "interruptwatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal handler may only write to a pipe; the event loop reads the other end.
int wakePipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
}

} // namespace

InterruptWatcher::InterruptWatcher(QObject *parent) : QObject(parent)
{
    if (wakePipe[0] < 0 && ::pipe(wakePipe) != 0)
        return;
    ::fcntl(wakePipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const auto got = ::read(wakePipe[0], &byte, 1);
        m_interrupted = true;
        Q_EMIT interrupted();
    });
    setActive(true);
}

InterruptWatcher::~InterruptWatcher()
{
    setActive(false);
}

void InterruptWatcher::setActive(bool active)
{
    struct sigaction action = {};
    action.sa_handler = active ? onSignal : SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Calls cut short by the signal resume rather than failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}
