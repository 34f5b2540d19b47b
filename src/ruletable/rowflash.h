// Which rule rows are lit because a message just matched them: each lights for LitMs, and
// what the view shows changes only at frames (at most one per FramePacer::FrameMs), however
// fast messages come. Time is given in ms by the caller.
#pragma once

#include "framepacer.h"

#include <QHash>
#include <QList>
#include <QSet>

class RowFlash
{
public:
    static constexpr qint64 LitMs = 400;

    // Rows (0-based) a message matched at `now`.
    void light(const QList<int> &rows, qint64 now);
    // When the view should next be asked to follow; -1 when nothing will change.
    qint64 nextFrame() const;
    // Takes what came since the last frame and puts out what has burnt down; true when the
    // rows shown changed and the view must repaint them: those rows go to `changed`.
    bool frame(qint64 now, QList<int> *changed = nullptr);
    // Whether `row` is lit as of the last frame.
    bool isLit(int row) const { return shown.contains(row); }
    bool isIdle() const { return until.isEmpty() && shown.isEmpty(); }

private:
    QHash<int, qint64> until;   // row -> when it goes out
    QSet<int> shown;
    FramePacer pacer;
};
