// Keeps every top-level window of the program on a screen that exists and no larger than
// it, and brings back the size and place of the windows that remember theirs.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class ScreenFitter : public QObject
{
    Q_OBJECT
public:
    // Watches every window of the application from now on; once per application.
    static void install();
    // `window` comes back where it was, from `key` in ./config.ini, with the sizes of its
    // named splitters; they are kept there whenever it hides (closing hides it too).
    static void remember(QWidget *window, const QString &key);
    // Moves and shrinks a shown window into the screen it is on.
    static void fit(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
