// A fixture on the stage: its colour, its name, and the mouse on an offscreen view.
#include "fixtureitem.h"
#include "globaldata.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QtTest>

// Registers the type so it can be a data column in `colour_data`.
Q_DECLARE_METATYPE(LightFixture)

namespace {

// A 400 x 300 stage shown one to one, so that view and scene points agree.
struct Stage
{
    // With no frame, no scroll bars and top-left alignment, the 400 x 300 view maps scene points
    // one to one; the scene owns added items and deletes them with itself.
    Stage()
    {
        scene.setSceneRect(0, 0, 400, 300);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setScene(&scene);
        view.resize(400, 300);
        view.show();
    }
    // A standard 50 x 30 fixture at (100, 100).
    FixtureItem *addFixture()
    {
        auto *item = new FixtureItem(QStringLiteral("Par"));
        scene.addItem(item);
        item->setPos(100, 100);
        return item;
    }
    QPoint at(const QPointF &scenePoint) const { return view.mapFromScene(scenePoint); }
    // One move between press and release is all the drag tests need.
    void drag(const QPointF &from, const QPointF &to)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at(from));
        QTest::mouseMove(view.viewport(), at(to));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at(to));
    }

    QGraphicsScene scene;
    QGraphicsView view;
};

// Red, green, blue and brightness sit on DMX 10 to 13 with the given values; without
// bindBrightness, brightness stays unbound (-1) while its channel still holds a value.
LightFixture rgbFixture(int red, int green, int blue, int brightness, bool bindBrightness = true)
{
    LightFixture f;
    f.name = QStringLiteral("Par");
    f.channels = {{1, 10, {}, red}, {2, 11, {}, green}, {3, 12, {}, blue}, {4, 13, {}, brightness}};
    f.redDmxChannel = 10;
    f.greenDmxChannel = 11;
    f.blueDmxChannel = 12;
    f.brightnessDmxChannel = bindBrightness ? 13 : -1;
    return f;
}

} // namespace

class TestFixtureItem : public QObject
{
    Q_OBJECT

private slots:
    // Each component is expected to be scaled by brightness / 255, for example 255 * 128 / 255 =
    // 128, and 200, 100, 51 at brightness 51 give 40, 20 and 10.2, shown as 10. Unbound
    // brightness, like an unknown fixture, gives black.
    void colour_data()
    {
        QTest::addColumn<LightFixture>("fixture");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("red at full") << rgbFixture(255, 0, 0, 255) << QColor(255, 0, 0);
        QTest::newRow("red at half") << rgbFixture(255, 0, 0, 128) << QColor(128, 0, 0);
        QTest::newRow("no brightness binding") << rgbFixture(255, 255, 255, 255, false) << QColor(0, 0, 0);
        QTest::newRow("brightness 0") << rgbFixture(255, 255, 255, 0) << QColor(0, 0, 0);
        QTest::newRow("each component scaled") << rgbFixture(200, 100, 51, 51) << QColor(40, 20, 10);
    }

    void colour()
    {
        QFETCH(LightFixture, fixture);
        QFETCH(QColor, colour);
        GlobalData registry;
        registry.addLightFixture(fixture);
        QCOMPARE(FixtureItem::colourOf(registry, fixture.name), colour);
        QCOMPARE(FixtureItem::colourOf(registry, QStringLiteral("unknown")), QColor(0, 0, 0));
    }

    void nameCutWithDot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QStringLiteral("Par") << false;
        QTest::newRow("too wide") << QStringLiteral("Front left moving head") << true;
    }

    // A name wider than 50 is expected to become its longest prefix that still fits with a dot
    // added; the last check shows that one more character plus the dot would be too wide.
    void nameCutWithDot()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        const QFontMetricsF metrics(QFont(QStringLiteral("Arial"), 10));
        const QString shown = FixtureItem::displayName(name, metrics, 50);
        QCOMPARE(shown != name, cut);
        if (cut) {
            QVERIFY(shown.endsWith(QLatin1Char('.')));
            QVERIFY(name.startsWith(shown.chopped(1)));
            QVERIFY(metrics.horizontalAdvance(shown) <= 50);
            QVERIFY(metrics.horizontalAdvance(name.left(shown.size()) + QLatin1Char('.')) > 50);
        }
    }

    // A drag of (30, 10) would give 80 x 40, but the item stays square, 80 x 80. The side is
    // expected to stop at 32.5 at the small end and 5000 at the large end.
    void resizeByTheCorner_data()
    {
        QTest::addColumn<QPointF>("drag");
        QTest::addColumn<qreal>("side");
        QTest::newRow("by (30, 10)") << QPointF(30, 10) << qreal(80);
        QTest::newRow("far up-left stops at the smallest") << QPointF(-200, -200) << qreal(32.5);
        QTest::newRow("far right stops at the largest") << QPointF(9000, 0) << qreal(5000);
    }

    void resizeByTheCorner()
    {
        QFETCH(QPointF, drag);
        QFETCH(qreal, side);
        Stage stage;
        FixtureItem *item = stage.addFixture();
        const QPointF corner(148, 128);   // 2 inside the bottom-right corner of the 50 x 30 item
        QTest::mousePress(stage.view.viewport(), Qt::LeftButton, {}, stage.at(corner));
        QCOMPARE(item->cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mouseMove(stage.view.viewport(), stage.at(corner + drag));
        QTest::mouseRelease(stage.view.viewport(), Qt::LeftButton, {}, stage.at(corner + drag));
        // Resizing changes only the rect, not the position; it leaves the item unselected and the
        // cursor unset once released.
        QCOMPARE(item->rect(), QRectF(0, 0, side, side));
        QCOMPARE(item->pos(), QPointF(100, 100));
        QVERIFY(!item->isSelected());
        QVERIFY(!item->hasCursor());
    }

    // The grab point (125, 115) is the item's centre. A drag to (600, 115) would put x at 575, but
    // it stops at 350, the 400 stage width less the 50 item width; y likewise stops at 270, the
    // 300 height less the 30 item height.
    void moveStopsAtTheStageEdge_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPointF>("pos");
        QTest::newRow("inside") << QPointF(225, 215) << QPointF(200, 200);
        QTest::newRow("beyond the right") << QPointF(600, 115) << QPointF(350, 100);
        QTest::newRow("beyond the left and top") << QPointF(-80, -40) << QPointF(0, 0);
        QTest::newRow("beyond the bottom") << QPointF(125, 900) << QPointF(100, 270);
    }

    void moveStopsAtTheStageEdge()
    {
        QFETCH(QPointF, to);
        QFETCH(QPointF, pos);
        Stage stage;
        FixtureItem *item = stage.addFixture();
        stage.drag(QPointF(125, 115), to);
        QCOMPARE(item->pos(), pos);
        QVERIFY(stage.scene.sceneRect().contains(item->mapRectToScene(item->rect())));
    }

    // Callbacks are plain members set by the test; a single click selects the item and reports it
    // once.
    void clickIsReported()
    {
        Stage stage;
        FixtureItem *item = stage.addFixture();
        QList<FixtureItem *> clicked, doubleClicked;
        item->clicked = [&](FixtureItem *f) { clicked << f; };
        item->doubleClicked = [&](FixtureItem *f) { doubleClicked << f; };
        QTest::mouseClick(stage.view.viewport(), Qt::LeftButton, {}, stage.at(QPointF(110, 110)));
        QVERIFY(item->isSelected());
        QCOMPARE(clicked, QList<FixtureItem *>{item});
        QTest::mouseDClick(stage.view.viewport(), Qt::LeftButton, {}, stage.at(QPointF(110, 110)));
        QCOMPARE(doubleClicked, QList<FixtureItem *>{item});
    }

    void paintsItsColourAndName()
    {
        // Painting is expected to read the shared registry rather than one passed in, so it is
        // cleared before and after to keep other tests unaffected.
        GlobalData &registry = GlobalData::instance();
        registry.clearFixture();
        registry.addLightFixture(rgbFixture(0, 255, 0, 255));
        Stage stage;
        stage.scene.setBackgroundBrush(Qt::black);
        FixtureItem *item = stage.addFixture();
        item->setRect(0, 0, 60, 60);
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        stage.scene.render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
        painter.end();
        registry.clearFixture();
        // The 60 x 60 item spans 100 to 160; a point inside, a point on the edge and a point far
        // off the item are sampled.
        QCOMPARE(image.pixelColor(130, 130), QColor(0, 255, 0));   // the inner square
        QCOMPARE(image.pixelColor(101, 101), QColor(0, 255, 0));   // the outline
        QCOMPARE(image.pixelColor(300, 250), QColor(0, 0, 0));
        bool nameDrawn = false;   // white text under the item
        // The name is looked for just below the item's bottom edge at y 160.
        for (int x = 100; x < 160 && !nameDrawn; ++x)
            for (int y = 163; y < 183 && !nameDrawn; ++y)
                nameDrawn = image.pixelColor(x, y).lightness() > 128;
        QVERIFY(nameDrawn);
    }

    // The stage repaints only an item's bounds when it goes or moves: whatever it paints,
    // outline and name included, must lie inside them, or a removed fixture stays drawn.
    void paintsOnlyWithinItsBounds()
    {
        GlobalData &registry = GlobalData::instance();
        registry.clearFixture();
        registry.addLightFixture(rgbFixture(0, 255, 0, 255));
        Stage stage;
        FixtureItem *item = stage.addFixture();
        item->setRect(0, 0, 60, 60);
        // With a transparent image and no scene background, any pixel with some alpha was painted
        // by the item; pixel centres are tested against its scene bounds.
        QImage image(400, 300, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        stage.scene.render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
        painter.end();
        registry.clearFixture();
        const QRectF bounds = item->sceneBoundingRect();
        int outside = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                outside += image.pixelColor(x, y).alpha() > 0 && !bounds.contains(QPointF(x + 0.5, y + 0.5));
        QCOMPARE(outside, 0);
    }
};

QTEST_MAIN(TestFixtureItem)
#include "tst_fixtureitem.moc"
