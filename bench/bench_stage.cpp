// The stage with 200 fixtures: painting it offscreen into an image, and opening a fixture
// file of that many fixtures.
#include "benchsupport.h"

#include "fixturefile.h"
#include "fixtureitem.h"
#include "globaldata.h"
#include "light_form.h"
#include "myresizablepixmapitem.h"
#include "resizablegraphicsproxywidget.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Sets the rig's size, and the load check below requires exactly this many fixture items.
constexpr int FixtureCount = 200;

// Fixture i takes the four DMX channels from 4i+1, in the order R, G, B, Dim, so fixture 0 uses
// 1..4 and fixture 199 uses 797..800; names are padded to three digits, as "Fixture 007".
QList<LightFixture> rig()
{
    QList<LightFixture> fixtures;
    for (int i = 0; i < FixtureCount; ++i) {
        LightFixture f;
        f.name = QStringLiteral("Fixture %1").arg(i, 3, 10, QLatin1Char('0'));
        const int dmx = 4 * i + 1;
        f.channels = {{dmx, dmx, QStringLiteral("R"), 200}, {dmx + 1, dmx + 1, QStringLiteral("G"), 100},
                      {dmx + 2, dmx + 2, QStringLiteral("B"), 50}, {dmx + 3, dmx + 3, QStringLiteral("Dim"), 255}};
        f.redDmxChannel = dmx;
        f.greenDmxChannel = dmx + 1;
        f.blueDmxChannel = dmx + 2;
        f.brightnessDmxChannel = dmx + 3;
        fixtures << f;
    }
    return fixtures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rig.json"));
    // The file must exist before the form is built, since every file request below is answered
    // with this path.
    if (!FixtureFile::write(path, FixtureFile::build(rig(), {})))
        qFatal("cannot write the benchmark's fixture file");

    QStringList unexpected;
    // Boxes other than the load notice are collected rather than stopping the run, so the check
    // after the timing can report every one of their texts at once.
    Messages::setBoxAnswerer([&](const Messages::Box &box) {
        if (box.title != QLatin1String("Load Successful"))
            unexpected << box.text;
        return 0;
    });
    Messages::setFileAnswerer([&](const Messages::FileRequest &) { return path; });

    light_Form form;
    form.ensureBuilt();
    // The same file is loaded 15 times, and the check below still requires 200 items, so repeated
    // loads must not add to the stage.
    const double openMs = medianMs(15, [] {}, [&] { form.on_pushButton_4_clicked(); });
    if (!unexpected.isEmpty() || form.fixtureItems.size() != FixtureCount)
        qFatal("the fixture file did not load: %s", qPrintable(unexpected.join(QLatin1String("; "))));

    QGraphicsScene *scene = form.scene;
    // The scene rectangle matches the image, so rendering maps it one to one; the fixtures are
    // then laid 20 to a row, 60 px apart, in 10 rows 70 px apart, the last at x 1150, y 640,
    // inside the frame.
    scene->setSceneRect(0, 0, 1200, 700);
    scene->setBackgroundBrush(Qt::black);
    // All of them in sight, so that none is left out of the frame.
    for (int i = 0; i < form.fixtureItems.size(); ++i)
        form.fixtureItems.at(i)->setPos(10 + 60 * (i % 20), 10 + 70 * (i / 20));
    QImage image(1200, 700, QImage::Format_ARGB32_Premultiplied);
    const double paintMs = medianMs(31, [] {}, [&] {
        QPainter painter(&image);
        scene->render(&painter);
    });

    // The usual working stage: a background picture under the rig and the details panel open.
    QImage backdrop(1200, 700, QImage::Format_RGB32);
    backdrop.fill(QColor(60, 40, 30));
    // The scene takes ownership of the added item; z -1000 keeps it under every fixture.
    auto *picture = new MyResizablePixmapItem(QPixmap::fromImage(backdrop));
    picture->setZValue(-1000);
    scene->addItem(picture);
    // The first fixture's details are opened, and the run stops if the panel is not shown.
    form.showFixtureDetails(form.fixtureItems.first()->getFixtureName());
    if (!form.detailsProxy->isVisible())
        qFatal("the details panel did not open");
    const double furnishedMs = medianMs(31, [] {}, [&] {
        QPainter painter(&image);
        scene->render(&painter);
    });

    std::printf("stage: open a fixture file of %d fixtures %.2f ms (target < 20)\n", FixtureCount, openMs);
    std::printf("stage: paint %d fixtures into a 1200 x 700 image %.2f ms a frame (target < 4)\n", FixtureCount,
                paintMs);
    std::printf("stage: paint them over a background picture with the details panel open %.2f ms a frame (target < 4)\n",
                furnishedMs);
    return 0;
}
