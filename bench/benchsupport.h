// Shared timing for the benchmarks: the median of repeated runs.
#pragma once

#include "messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <functional>

// Runs setup (untimed) and work (timed) `runs` times; returns the median of work in ms.
inline double medianMs(int runs, const std::function<void()> &setup, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        setup();
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Runs the event loop until `done` holds; false when `timeoutMs` passed first.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A message box would wait for a user who is not there: stop with its text instead.
inline void refuseMessageBoxes()
{
    Messages::setBoxAnswerer([](const Messages::Box &box) -> int {
        qFatal("benchmark stopped by a message box: %s / %s", qPrintable(box.title), qPrintable(box.text));
    });
}
