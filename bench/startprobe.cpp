// Starts the main window as the program does, prints "shown" once it is on screen and
// quits at once: bench/startup_pair.py times it from process start.
#include "widget.h"
#include <QApplication>
#include <QPalette>
#include <QTest>
#include <cstdio>
int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    Widget window;
    window.setPalette(QPalette(QColor(0x4F, 0x4F, 0x4F)));
    window.setAutoFillBackground(true);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    std::printf("shown\n");
    std::fflush(stdout);
    std::_Exit(0);
}
