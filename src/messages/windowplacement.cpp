#include "windowplacement.h"

#include <algorithm>

namespace WindowPlacement {

int screenFor(const QRect &window, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return -1;
    int best = 0;
    qint64 bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect common = screens.at(i).intersected(window);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

QRect fit(const QRect &window, const QMargins &frame, const QRect &screen, const QSize &minimum)
{
    const QRect inner = screen.marginsRemoved(frame);
    const int width = std::max(std::min(window.width(), inner.width()), minimum.width());
    const int height = std::max(std::min(window.height(), inner.height()), minimum.height());
    // Off the right or bottom edge moves it back; the top-left corner stays on screen
    // even when the window is larger than the screen (its title bar stays reachable).
    const int x = std::max(std::min(window.x(), inner.right() + 1 - width), inner.left());
    const int y = std::max(std::min(window.y(), inner.bottom() + 1 - height), inner.top());
    return QRect(x, y, width, height);
}

QRect restore(const QRect &saved, const QMargins &frame, const QList<QRect> &screens, const QSize &minimum)
{
    const int screen = screenFor(saved.marginsAdded(frame), screens);
    if (screen < 0)
        return saved;
    return fit(saved, frame, screens.at(screen), minimum);
}

} // namespace WindowPlacement
