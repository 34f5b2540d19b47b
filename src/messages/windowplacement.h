// Where a window goes on the screens there are: inside one of them, never larger than it.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

namespace WindowPlacement {

// The index of the screen (available areas) that holds most of `window`; the first screen
// when it lies on none of them, -1 when there are no screens.
int screenFor(const QRect &window, const QList<QRect> &screens);

// `window` (its inner geometry, without the frame) moved and shrunk so that it and its
// `frame` lie inside `screen`; never smaller than `minimum`, which then keeps its top-left
// corner on the screen.
QRect fit(const QRect &window, const QMargins &frame, const QRect &screen, const QSize &minimum = {});

// A saved geometry restored onto the screens there are now: on the screen that holds most
// of it, or on the first when its screen is gone, and fitted there.
QRect restore(const QRect &saved, const QMargins &frame, const QList<QRect> &screens, const QSize &minimum = {});

} // namespace WindowPlacement
