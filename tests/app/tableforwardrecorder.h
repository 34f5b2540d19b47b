// Counts the main window's rule-cell forwards on the main thread, for tests.
#pragma once

#include "widget.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QVariantList>

// Records Widget::updateTableData, which pool threads emit: a queued connection copies each
// emission onto the main thread, where a QSignalSpy would race the pool.
class TableForwardRecorder : public QObject
{
public:
    explicit TableForwardRecorder(Widget *window)
    {
        connect(window, &Widget::updateTableData, this,
                [this](int row, int col, const QString &text) { calls << QVariantList{row, col, text}; },
                Qt::QueuedConnection);
    }
    // Waits until every forward still on the pool has been delivered here.
    void settle()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    QList<QVariantList> calls;
};
