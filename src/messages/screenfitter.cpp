/*
 * An application-wide event filter places each ordinary top-level window when it shows and records
 * its state when it hides. On the first show of a window that has a key, the saved geometry is
 * brought onto a screen there is now and its splitter sizes are restored. Otherwise, and on every
 * later show, the window is only fitted into its screen. Two dynamic properties on the window
 * carry its key and whether it was placed, and keep saves only once both are set.
 */
#include "screenfitter.h"

#include "appsettings.h"
#include "windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QWidget>
#include <QWindow>

namespace {

// These property names tie remember, restoreOrFit and keep together without any table of windows.
const char KeyProperty[] = "lumetraGeometryKey";
const char PlacedProperty[] = "lumetraPlaced";

// The filter is a child of qApp; the QPointer becomes null if it is destroyed, and install would
// then create a new one.
QPointer<ScreenFitter> installed;

bool isFittedWindow(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    // Menus, tool tips and pop-ups place themselves.
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

QMargins frameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

void place(QWidget *window, const QRect &geometry)
{
    // Skipping an unchanged geometry avoids needless move and resize events.
    if (geometry != window->geometry())
        window->setGeometry(geometry);
}

// The named splitters of the window itself (not of windows inside it).
QList<QSplitter *> splittersOf(const QWidget *window)
{
    QList<QSplitter *> own;
    for (QSplitter *splitter : window->findChildren<QSplitter *>()) {
        // findChildren also returns splitters inside child windows, which the window() check
        // drops. Unnamed ones are dropped because the name is part of their settings key.
        if (!splitter->objectName().isEmpty() && splitter->window() == window)
            own << splitter;
    }
    return own;
}

// After the window has its size, so that the kept sizes are not spread out again.
void restoreSplitters(const QWidget *window, const QString &key)
{
    for (QSplitter *splitter : splittersOf(window)) {
        const QList<int> sizes = AppSettings::splitterSizes(key, splitter->objectName());
        // A stored list whose count differs from the splitter's, as after a layout change, is
        // ignored.
        if (sizes.size() == splitter->count())
            splitter->setSizes(sizes);
    }
}

void restoreOrFit(QWidget *window)
{
    const QString key = window->property(KeyProperty).toString();
    const bool first = !window->property(PlacedProperty).toBool();
    // Set before restoring, so later shows take the plain fitting path and keep may save.
    window->setProperty(PlacedProperty, true);
    if (first && !key.isEmpty()) {
        const AppSettings::WindowState saved = AppSettings::windowState(key);
        if (saved.geometry.isValid()) {
            place(window, WindowPlacement::restore(saved.geometry, frameOf(window), screenAreas(),
                                                   window->minimumSize()));
            if (saved.maximized)
                window->setWindowState(window->windowState() | Qt::WindowMaximized);
        } else {
            ScreenFitter::fit(window);
        }
        restoreSplitters(window, key);
        return;
    }
    ScreenFitter::fit(window);
}

void keep(const QWidget *window)
{
    const QString key = window->property(KeyProperty).toString();
    if (key.isEmpty() || !window->property(PlacedProperty).toBool())
        return;
    // Full screen is stored as maximized; in both cases normalGeometry keeps the size to return
    // to, not the one that fills the screen.
    const bool maximized = window->isMaximized() || window->isFullScreen();
    AppSettings::setWindowState(key, {maximized ? window->normalGeometry() : window->geometry(), maximized});
    for (const QSplitter *splitter : splittersOf(window))
        AppSettings::setSplitterSizes(key, splitter->objectName(), splitter->sizes());
}

} // namespace

void ScreenFitter::install()
{
    if (installed)
        return;
    installed = new ScreenFitter(qApp);
    qApp->installEventFilter(installed);
}

void ScreenFitter::remember(QWidget *window, const QString &key)
{
    window->setProperty(KeyProperty, key);
}

void ScreenFitter::fit(QWidget *window)
{
    const QScreen *screen = window->screen();
    // A window with no screen yet, or one that is maximized or full screen, is left as it is.
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    place(window, WindowPlacement::fit(window->geometry(), frameOf(window), screen->availableGeometry(),
                                       window->minimumSize()));
}

bool ScreenFitter::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false on every path lets each event still reach its receiver.
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || !isFittedWindow(window))
        return false;
    if (event->type() == QEvent::Show)
        restoreOrFit(window);
    else
        keep(window);
    return false;
}
