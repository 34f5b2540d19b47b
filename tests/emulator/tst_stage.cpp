// The emulator's stage with real mouse events on an offscreen window: adding and editing
// fixtures, background pictures and their handles, the details panel and its button.
#include "../support/testsupport.h"

#include "addfixturedialog.h"
#include "fixturedetailsdialog.h"
#include "fixtureitem.h"
#include "globaldata.h"
#include "light_form.h"
#include "myresizablepixmapitem.h"
#include "resizablegraphicsproxywidget.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// The emulator window over a rule table whose rows have SN n and DMX channel 10 n.
struct Rig
{
    // Row r of the rule table gets SN r + 1 and DMX channel 10 × (r + 1), with a matching row in
    // the remarks model. Row 0's remark "Front, left" holds a comma; the others read "r: n". The
    // window is shown and exposed first, because the tests send real mouse events to its view.
    // Pending events then run so the view's geometry is settled.
    explicit Rig(int rows = 8)
    {
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem *> row;
            row << new QStandardItem(QString::number(r + 1)) << new QStandardItem(QString::number(10 * (r + 1)));
            rules.appendRow(row);
            remarks.appendRow(new QStandardItem(r == 0 ? QStringLiteral("Front, left") : QStringLiteral("r: %1").arg(r + 1)));
        }
        form.setTableModel(&rules);
        form.setAbNameModel(&remarks);
        // The faders and keyboards take about 450 pixels below the stage.
        form.resize(1000, 1150);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        view = form.findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
        QCoreApplication::processEvents();
    }
    // Clears the dialog answerer, so no later dialog is answered by this rig's lambda.
    ~Rig() { Messages::setDialogAnswerer({}); }

    // Scene coordinates to viewport pixels; every mouse event goes to the viewport, not the view.
    QPoint at(const QPointF &scenePoint) const { return view->mapFromScene(scenePoint); }
    QWidget *viewport() const { return view->viewport(); }
    // The mouse first moves to the start point, so the press comes after a hover at the same
    // place, as with a real mouse.
    void drag(const QPointF &from, const QPointF &to)
    {
        QTest::mouseMove(viewport(), at(from));
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at(from));
        QTest::mouseMove(viewport(), at(to));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(to));
    }
    // The dialog answers by taking the first available channel and trying `names` in turn.
    void answerDialogWith(const QStringList &names)
    {
        // Answers each AddFixtureDialog in place of the user. It double-clicks the first available
        // channel to take it, then tries each name with OK (pushButton) until the dialog is
        // accepted. If no name is accepted it clicks Cancel (pushButton_2). The returned result is
        // what the window gets back, and dialogRuns counts the dialogs answered.
        Messages::setDialogAnswerer([this, names](QDialog &d) {
            auto &dialog = static_cast<AddFixtureDialog &>(d);
            ++dialogRuns;
            if (dialog.availableChannelsList->count() > 0)
                emit dialog.availableChannelsList->itemDoubleClicked(dialog.availableChannelsList->item(0));
            for (const QString &name : names) {
                dialog.setFixtureName(name);
                dialog.pushButton->click();
                if (dialog.result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
            }
            dialog.pushButton_2->click();
            return dialog.result();
        });
    }
    // Adds one fixture with the given name through the window's Add button. Returns the newest
    // fixture item, or null when there is none.
    FixtureItem *add(const QString &name)
    {
        answerDialogWith({name});
        form.on_pushButton_clicked();
        return form.fixtureItems.isEmpty() ? nullptr : form.fixtureItems.last();
    }

    // Ten columns, of which only SN and DMX channel are filled.
    QStandardItemModel rules{0, 10};
    QStandardItemModel remarks{0, 1};
    light_Form form;
    QGraphicsView *view = nullptr;
    int dialogRuns = 0;
};

// The used SNs as sorted strings, so comparisons do not depend on the container's order.
QStringList usedSNs()
{
    QStringList list = GlobalData::instance().getPermanentlyUsedSNs().values();
    list.sort();
    return list;
}

// The SN of each channel of the named fixture in the registry, in channel order.
QList<int> snsOf(const QString &name)
{
    QList<int> sns;
    for (const DmxChannel &c : GlobalData::instance().getLightFixture(name).channels)
        sns << c.sn;
    return sns;
}

// Saves a solid w × h picture at path, in the format its suffix chooses, and returns the path.
QString pictureFile(const QString &path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path);
    return path;
}

// Returns the picture item only when the scene has exactly one, so null means none or several.
MyResizablePixmapItem *onlyPicture(const QGraphicsScene *scene)
{
    MyResizablePixmapItem *found = nullptr;
    int n = 0;
    for (QGraphicsItem *item : scene->items()) {
        if (auto *p = dynamic_cast<MyResizablePixmapItem *>(item)) {
            found = p;
            ++n;
        }
    }
    return n == 1 ? found : nullptr;
}

} // namespace

class TestStage : public QObject
{
    Q_OBJECT

private slots:
    // The registry is a singleton shared by every Rig, so each test starts with no fixtures and no
    // used SNs.
    void init()
    {
        GlobalData::instance().clearFixture();
        GlobalData::instance().clearPermanentlyUsedSNs();
    }

    // Fixtures are placed only past other fixtures. Even with a 600 × 400 picture at the origin
    // they start at x 0, 60 pixels apart, on y 0. Each takes the first available channel, so SNs
    // 1, 2 and 3 are used, and A copies row 0's remark.
    void newFixturesGoInARowPastFixturesOnly()
    {
        FakeUser user;
        Rig rig;
        // A large background picture does not push new fixtures off the stage.
        auto *picture = new MyResizablePixmapItem(QPixmap(600, 400));
        rig.form.scene->addItem(picture);
        QList<qreal> xs;
        for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
            xs << rig.add(name)->pos().x();
        QCOMPARE(xs, (QList<qreal>{0, 60, 120}));
        QCOMPARE(rig.form.fixtureItems.last()->pos().y(), 0.0);
        QCOMPARE(rig.form.fixtureDataList.size(), 3);
        QCOMPARE(rig.form.fixtureDataList.at(0).selectedChannels.at(0).remark, QStringLiteral("Front, left"));
        QCOMPARE(usedSNs(), (QStringList{"1", "2", "3"}));
        QVERIFY(user.boxes.isEmpty());
    }

    // SN 1's remark contains a comma. Removing the fixture must still free SN 1, and the next Add
    // dialog must offer it first with its DMX channel and its whole remark.
    void removingReleasesChannelsWhateverTheirRemarks()
    {
        FakeUser user;
        Rig rig;
        FixtureItem *spot = rig.add(QStringLiteral("Spot"));   // SN 1, remark "Front, left"
        QCOMPARE(GlobalData::instance().getLightFixture(QStringLiteral("Spot")).channels.at(0).remark,
                 QStringLiteral("Front, left"));
        QCOMPARE(usedSNs(), QStringList{"1"});
        spot->setSelected(true);
        rig.form.on_pushButton_2_clicked();   // Yes
        QVERIFY(usedSNs().isEmpty());
        QStringList offered;
        // This answerer only records the first channel offered and cancels.
        Messages::setDialogAnswerer([&](QDialog &d) {
            offered << static_cast<AddFixtureDialog &>(d).availableChannelsList->item(0)->text();
            return int(QDialog::Rejected);
        });
        rig.form.on_pushButton_clicked();
        QCOMPARE(offered, QStringList{QStringLiteral("SN: 1, DMX CH: 10, Remark: Front, left")});
    }

    // A stage 130 wide holds A at 0 and B at 60. C does not fit at 120, so it wraps to the start
    // of the next row 40 lower, still inside the stage.
    void rowsWrapInsideTheStage()
    {
        Rig rig;
        rig.form.scene->setSceneRect(0, 0, 130, 300);
        rig.add(QStringLiteral("A"));
        rig.add(QStringLiteral("B"));
        FixtureItem *third = rig.add(QStringLiteral("C"));
        QCOMPARE(third->pos(), QPointF(0, 40));
        QVERIFY(rig.form.scene->sceneRect().contains(third->mapRectToScene(third->rect())));
    }

    // In "then another name", "Spot 2" is accepted after the refusal and uses SN 2. In "then
    // cancelled" the user gives up, leaving only SN 1 and one fixture.
    void duplicateNameIsRefusedBeforeRegistering_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<int>("fixtures");
        QTest::newRow("then another name") << QStringList{"Spot", "Spot 2"} << QStringList{"1", "2"} << 2;
        QTest::newRow("then cancelled") << QStringList{"Spot"} << QStringList{"1"} << 1;
    }

    // The duplicate name must be refused before anything is registered. The user sees one box with
    // that text, the first Spot still holds only SN 1, and the refused attempt's channel is not
    // marked used.
    void duplicateNameIsRefusedBeforeRegistering()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, used);
        QFETCH(int, fixtures);
        FakeUser user;
        Rig rig;
        rig.add(QStringLiteral("Spot"));
        rig.answerDialogWith(names);
        rig.form.on_pushButton_clicked();
        QCOMPARE(user.texts(), QStringList{QStringLiteral("The fixture name already exists. Please enter a new name.")});
        QCOMPARE(user.boxes.at(0).title, QStringLiteral("Duplicate Name"));
        QCOMPARE(snsOf(QStringLiteral("Spot")), QList<int>{1});   // the first Spot's record is whole
        QCOMPARE(usedSNs(), used);
        QCOMPARE(rig.form.fixtureDataList.size(), fixtures);
        QCOMPARE(GlobalData::instance().getAllLightFixtures().size(), fixtures);
    }

    // With no rule rows, the Add button warns and never opens the dialog.
    void addOnAnEmptyTableWarns()
    {
        FakeUser user;
        Rig rig(0);
        rig.form.on_pushButton_clicked();
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Table model has no rows!")});
        QCOMPARE(rig.dialogRuns, 0);
    }

    // Double-clicking a fixture opens the dialog filled from that fixture. A rename to another
    // fixture's name is refused; the second name is then taken together with the new Green
    // binding.
    void doubleClickEditsAndRefusesAnotherFixturesName()
    {
        FakeUser user;
        Rig rig;
        rig.add(QStringLiteral("Spot"));
        FixtureItem *wash = rig.add(QStringLiteral("Wash"));
        // Clears the boxes from the two adds, so only the edit's message is counted.
        user.boxes.clear();
        FixtureData edited;
        Messages::setDialogAnswerer([&](QDialog &d) {
            auto &dialog = static_cast<AddFixtureDialog &>(d);
            edited.fixtureName = dialog.getFixtureName();
            edited.selectedChannels = dialog.getSelectedChannels();
            // DMX 20 is the channel of SN 2 (10 × 2), the one Wash holds.
            dialog.greenComboBox->setCurrentText(QStringLiteral("DMX CH: 20"));   // Blue stays empty
            dialog.setFixtureName(QStringLiteral("Spot"));   // another fixture's name: refused
            dialog.pushButton->click();
            dialog.setFixtureName(QStringLiteral("Wash, front"));
            dialog.pushButton->click();
            return dialog.result();
        });
        const QPointF centre = wash->sceneBoundingRect().center();
        QTest::mouseDClick(rig.viewport(), Qt::LeftButton, {}, rig.at(centre));
        // The dialog opened with Wash's name and its single channel, SN 2.
        QCOMPARE(edited.fixtureName, QStringLiteral("Wash"));
        QCOMPARE(edited.selectedChannels.size(), 1);
        QCOMPARE(edited.selectedChannels.at(0).sn, QStringLiteral("2"));
        QCOMPARE(user.texts(), QStringList{QStringLiteral("The fixture name already exists. Please enter a new name.")});
        QCOMPARE(snsOf(QStringLiteral("Spot")), QList<int>{1});
        QCOMPARE(snsOf(QStringLiteral("Wash, front")), QList<int>{2});
        // The record moves to the new name. The old name is gone from the registry and from the
        // window's fixture data, Green reads 20, and the unset Blue reads −1.
        QVERIFY(!GlobalData::instance().getAllLightFixtures().contains(QStringLiteral("Wash")));
        QCOMPARE(GlobalData::instance().getGreenDmxChannel(QStringLiteral("Wash, front")), 20);
        QCOMPARE(GlobalData::instance().getBlueDmxChannel(QStringLiteral("Wash, front")), -1);
        QCOMPARE(rig.form.getFixtureDataByName(QStringLiteral("Wash, front")).channelBindings,
                 (QMap<QString, int>{{QStringLiteral("Green"), 20}}));
        QCOMPARE(wash->getFixtureName(), QStringLiteral("Wash, front"));
        QCOMPARE(rig.form.getFixtureDataByName(QStringLiteral("Wash, front")).selectedChannels.size(), 1);
        QVERIFY(rig.form.getFixtureDataByName(QStringLiteral("Wash")).fixtureName.isEmpty());
        // The edit leaves the same SNs in use, and the details panel shows the renamed fixture.
        QCOMPARE(usedSNs(), (QStringList{"1", "2"}));
        QVERIFY(rig.form.detailsProxy->isVisible());
        QCOMPARE(rig.form.detailsDialog->getcurrentname(), QStringLiteral("Wash, front"));
    }

    // A right-click on the stage offers one menu entry. Answering 0 picks it and opens the file
    // dialog at the picture folder last used.
    void backgroundPictureIsCentred()
    {
        ScratchDir dir;
        FakeUser user;
        Rig rig;
        rig.form.scene->setSceneRect(0, 0, 800, 600);
        QStringList menus;
        Messages::setMenuAnswerer([&](const QStringList &entries) {
            menus = entries;
            return 0;
        });
        rig.form.pixFolder = dir.file(QStringLiteral("data/pix"));
        user.fileAnswer = pictureFile(dir.file(QStringLiteral("stage.png")), 400, 300);
        // Read before the click, so the check uses the folder as it was when the dialog opened.
        const QString firstFolder = LastFolders::folder(LastFolders::Kind::Picture);
        QTest::mouseClick(rig.viewport(), Qt::RightButton, {}, rig.at(QPointF(500, 500)));
        Messages::setMenuAnswerer({});
        QCOMPARE(menus, QStringList{QStringLiteral("Select the background picture")});
        // The dialog's title and filter texts are compared exactly as the window has them.
        QCOMPARE(user.fileRequests.at(0).title, QStringLiteral("选择图片"));
        QCOMPARE(user.fileRequests.at(0).filter, QStringLiteral("图片文件 (*.png *.jpg *.bmp)"));
        QCOMPARE(user.fileRequests.at(0).proposedPath, firstFolder);
        MyResizablePixmapItem *picture = onlyPicture(rig.form.scene);
        QVERIFY(picture);
        // The item sits at (192, 142), and its picture rectangle starts at the item's origin.
        QCOMPARE(picture->pos(), QPointF(192, 142));
        QCOMPARE(picture->mapRectToScene(picture->pictureRect()), QRectF(192, 142, 400, 300));
        // z −1000 puts the picture below any item left at Qt's default z of 0.
        QCOMPARE(picture->zValue(), -1000.0);
        // A copy in the "pix" folder, which a saved project names.
        QCOMPARE(picture->picturePath, rig.form.pixFolder + QStringLiteral("/stage.png"));
        // The copy's bytes equal those of the chosen file.
        QCOMPARE(readAll(picture->picturePath), readAll(user.fileAnswer));
    }

    // The background's place and size are saved with the project and restored on open. This holds
    // even after the item was moved and resized and after a New Project.
    void backgroundIsKeptWithTheProject()
    {
        ScratchDir dir;
        FakeUser user;
        Rig rig;
        rig.form.scene->setSceneRect(0, 0, 800, 600);
        rig.form.pixFolder = dir.file(QStringLiteral("data/pix"));
        rig.add(QStringLiteral("Spot"));
        Messages::setMenuAnswerer([](const QStringList &) { return 0; });
        user.fileAnswer = pictureFile(dir.file(QStringLiteral("stage.png")), 400, 300);
        QTest::mouseClick(rig.viewport(), Qt::RightButton, {}, rig.at(QPointF(500, 500)));
        Messages::setMenuAnswerer({});
        MyResizablePixmapItem *picture = onlyPicture(rig.form.scene);
        QVERIFY(picture);
        rig.drag(QPointF(192, 142), QPointF(242, 142));   // the top-left handle: 50 narrower
        // Moving the item as well checks that the saved rectangle is in scene coordinates.
        picture->setPos(picture->pos() + QPointF(-30, 20));
        const QRectF saved = picture->mapRectToScene(picture->pictureRect());
        QCOMPARE(saved.size(), QSizeF(350, 300));

        const QString project = dir.file(QStringLiteral("rig.json"));
        user.fileAnswer = project;
        rig.form.on_pushButton_3_clicked();   // Save Project asks for the file
        // The saved file has a "stageBackgrounds" entry.
        QVERIFY(readAll(project).contains("stageBackgrounds"));

        // Elsewhere, of another size, across a New Project: the file puts it back.
        picture->setPos(0, 0);
        picture->setPictureRect(QRectF(0, 0, 50, 50));
        // New Project asks for a name, answered "Untitled". The open that follows reuses
        // fileAnswer, which is still the project path.
        user.textAnswer = QStringLiteral("Untitled");
        rig.form.on_pushButton_8_clicked();
        user.boxes.clear();
        rig.form.on_pushButton_4_clicked();
        QCOMPARE(user.texts(), QStringList{QStringLiteral("The fixture configuration has been successfully loaded.")});
        picture = onlyPicture(rig.form.scene);
        QVERIFY(picture);
        // The restored picture covers the saved scene rectangle again, with the same copied path
        // and z.
        QCOMPARE(picture->mapRectToScene(picture->pictureRect()), saved);
        QCOMPARE(picture->picturePath, rig.form.pixFolder + QStringLiteral("/stage.png"));
        QCOMPARE(picture->zValue(), -1000.0);
        QCOMPARE(rig.form.fixtureItems.size(), 1);

        // A picture gone from the folder: the fixtures load, the user is told what is missing.
        QVERIFY(QFile::remove(picture->picturePath));
        user.boxes.clear();
        rig.form.on_pushButton_4_clicked();
        // Two boxes appear: the loaded message and a "Stage Background" box naming the missing
        // path.
        QCOMPARE(user.boxes.size(), 2);
        QCOMPARE(user.boxes.at(1).title, QStringLiteral("Stage Background"));
        QVERIFY(user.boxes.at(1).text.contains(rig.form.pixFolder + QStringLiteral("/stage.png")));
        QVERIFY(!onlyPicture(rig.form.scene));
        QCOMPARE(rig.form.fixtureItems.size(), 1);
    }

    // A project file with no background entry leaves the stage's picture untouched at (40, 30)
    // while its two fixtures load.
    void fileWithoutBackgroundsLeavesTheStagesPictures()
    {
        ScratchDir dir;
        FakeUser user;
        Rig rig;
        auto *picture = new MyResizablePixmapItem(QPixmap(200, 100));
        rig.form.scene->addItem(picture);
        picture->setPos(40, 30);
        user.fileAnswer = dir.file(QStringLiteral("old.json"));
        QFile::copy(QStringLiteral(LUMETRA_TEST_DATA "/fixtures_spot_wash.json"), user.fileAnswer);
        rig.form.on_pushButton_4_clicked();
        QCOMPARE(user.texts(), QStringList{QStringLiteral("The fixture configuration has been successfully loaded.")});
        QCOMPARE(onlyPicture(rig.form.scene), picture);
        QCOMPARE(picture->pos(), QPointF(40, 30));
        QCOMPARE(rig.form.fixtureItems.size(), 2);
    }

    // Three ways to end with no background: the menu closed (−1), the file dialog answering
    // nothing, and a text file named .png, which is refused with a message.
    void refusedBackgroundAddsNothing_data()
    {
        QTest::addColumn<int>("menuChoice");
        QTest::addColumn<QByteArray>("content");   // empty: the file dialog is cancelled
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("menu closed") << -1 << QByteArray("x") << QStringList{};
        QTest::newRow("file dialog cancelled") << 0 << QByteArray() << QStringList{};
        QTest::newRow("not a picture") << 0 << QByteArray("plain text")
                                       << QStringList{"The file is not a picture that can be shown; no background was added.\n"};
    }

    void refusedBackgroundAddsNothing()
    {
        QFETCH(int, menuChoice);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);
        ScratchDir dir;
        FakeUser user;
        Rig rig;
        const int before = rig.form.scene->items().size();
        Messages::setMenuAnswerer([&](const QStringList &) { return menuChoice; });
        // With empty content fileAnswer stays unset, and the fake user answers the file dialog
        // with nothing.
        if (!content.isEmpty()) {
            user.fileAnswer = dir.file(QStringLiteral("notes.png"));
            writeFile(user.fileAnswer, content);
        }
        QTest::mouseClick(rig.viewport(), Qt::RightButton, {}, rig.at(QPointF(100, 100)));
        Messages::setMenuAnswerer({});
        QStringList shown = user.texts();
        // The message carries the file's path. Removing it leaves the fixed text, which ends in a
        // line break.
        for (QString &text : shown)
            text.remove(user.fileAnswer);
        QCOMPARE(shown, messages);
        // The scene holds as many items as it did before the right-click.
        QCOMPARE(rig.form.scene->items().size(), before);
    }

    void pictureHandles_data()
    {
        // The 400 x 300 picture at (100, 100); points and rectangles in item coordinates.
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("pos");
        // Handles change the picture rectangle, in item coordinates, and leave pos alone; only a
        // drag from inside moves the item. Here the left edge moves 50 right and the width drops
        // to 350.
        QTest::newRow("left handle 50 right") << QPointF(0, 150) << QPointF(50, 0) << QRectF(50, 0, 350, 300) << QPointF(100, 100);
        // Dragged past the right edge, the left edge stays at 500 and the width becomes 20. The
        // bottom handle dragged above the top gives the same height of 20.
        QTest::newRow("left handle past the right edge") << QPointF(0, 150) << QPointF(500, 0) << QRectF(500, 0, 20, 300) << QPointF(100, 100);
        // (2, 40) is not the handle's middle, but the band along the left edge still moves that
        // edge, here by −30.
        QTest::newRow("left edge band") << QPointF(2, 40) << QPointF(-30, 0) << QRectF(-30, 0, 430, 300) << QPointF(100, 100);
        QTest::newRow("bottom-right corner") << QPointF(400, 300) << QPointF(30, 20) << QRectF(0, 0, 430, 320) << QPointF(100, 100);
        // (−3, −3) lies just outside the corner and still takes the top-left corner.
        QTest::newRow("top-left corner") << QPointF(-3, -3) << QPointF(-10, -10) << QRectF(-10, -10, 410, 310) << QPointF(100, 100);
        QTest::newRow("top handle down") << QPointF(200, 0) << QPointF(0, 40) << QRectF(0, 40, 400, 260) << QPointF(100, 100);
        QTest::newRow("bottom to the smallest") << QPointF(200, 300) << QPointF(0, -400) << QRectF(0, 0, 400, 20) << QPointF(100, 100);
        // A drag from inside keeps the rectangle and moves pos by the drag, from (100, 100) to
        // (130, 125).
        QTest::newRow("inside moves it") << QPointF(200, 150) << QPointF(30, 25) << QRectF(0, 0, 400, 300) << QPointF(130, 125);
    }

    // The drag starts at the item point mapped to scene coordinates. Afterwards no override cursor
    // may be left set.
    void pictureHandles()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, by);
        QFETCH(QRectF, rect);
        QFETCH(QPointF, pos);
        Rig rig;
        auto *picture = new MyResizablePixmapItem(QPixmap(400, 300));
        rig.form.scene->addItem(picture);
        picture->setPos(100, 100);
        rig.drag(picture->mapToScene(from), picture->mapToScene(from) + by);
        QCOMPARE(picture->pictureRect(), rect);
        QCOMPARE(picture->pos(), pos);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Points near a corner hit that corner, and points within a few pixels of an edge hit that
    // edge, inside or outside it. (−5, 50) is already past the band.
    void handleHitTest_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("handle");
        QTest::newRow("top-left") << QPointF(3, -4) << int(MyResizablePixmapItem::TopLeft);
        QTest::newRow("bottom-right") << QPointF(404, 296) << int(MyResizablePixmapItem::BottomRight);
        QTest::newRow("top middle") << QPointF(200, 2) << int(MyResizablePixmapItem::Top);
        QTest::newRow("right band") << QPointF(403, 50) << int(MyResizablePixmapItem::Right);
        QTest::newRow("bottom band") << QPointF(50, 297) << int(MyResizablePixmapItem::Bottom);
        QTest::newRow("inside") << QPointF(200, 150) << int(MyResizablePixmapItem::None);
        QTest::newRow("outside the band") << QPointF(-5, 50) << int(MyResizablePixmapItem::None);
    }

    void handleHitTest()
    {
        QFETCH(QPointF, point);
        QFETCH(int, handle);
        const MyResizablePixmapItem picture(QPixmap(400, 300));
        QCOMPARE(int(picture.handleAtPoint(point)), handle);
        // The bounding rectangle reaches 8 pixels past each side for the handles, 400 + 16 by 300
        // + 16. A null pixmap gives a 100 × 100 picture.
        QCOMPARE(picture.boundingRect(), QRectF(-8, -8, 416, 316));
        QCOMPARE(MyResizablePixmapItem(QPixmap()).boundingRect(), QRectF(-8, -8, 116, 116));   // 100 x 100 by default
    }

    // The picture's cursor shows which handle or band is under the mouse, with an open hand
    // inside. The details panel shows resize cursors within a few pixels of its edges and the
    // arrow inside.
    void hoverCursors_data()
    {
        QTest::addColumn<bool>("onPanel");
        QTest::addColumn<QPointF>("point");   // from the item's top-left
        QTest::addColumn<int>("shape");
        QTest::newRow("picture: left handle") << false << QPointF(0, 150) << int(Qt::SizeHorCursor);
        QTest::newRow("picture: top-right") << false << QPointF(400, 0) << int(Qt::SizeBDiagCursor);
        QTest::newRow("picture: bottom band") << false << QPointF(60, 302) << int(Qt::SizeVerCursor);
        QTest::newRow("picture: inside") << false << QPointF(200, 150) << int(Qt::OpenHandCursor);
        QTest::newRow("panel: bottom-right") << true << QPointF(396, 296) << int(Qt::SizeFDiagCursor);
        QTest::newRow("panel: bottom-left") << true << QPointF(4, 296) << int(Qt::SizeBDiagCursor);
        QTest::newRow("panel: top edge") << true << QPointF(200, 4) << int(Qt::SizeVerCursor);
        QTest::newRow("panel: right edge") << true << QPointF(396, 150) << int(Qt::SizeHorCursor);
        QTest::newRow("panel: inside") << true << QPointF(200, 150) << int(Qt::ArrowCursor);
    }

    void hoverCursors()
    {
        QFETCH(bool, onPanel);
        QFETCH(QPointF, point);
        QFETCH(int, shape);
        Rig rig;
        QGraphicsItem *item = nullptr;
        if (onPanel) {
            rig.form.detailsProxy->show();
            item = rig.form.detailsProxy;
        } else {
            item = new MyResizablePixmapItem(QPixmap(400, 300));
            rig.form.scene->addItem(item);
        }
        item->setPos(200, 150);
        // The first move goes to a point away from the item, so the second move hovers into it.
        QTest::mouseMove(rig.viewport(), rig.at(QPointF(190, 600)));
        QTest::mouseMove(rig.viewport(), rig.at(item->mapToScene(point)));
        QCOMPARE(int(item->cursor().shape()), shape);
    }

    // Dragging an edge of the details panel resizes it. The bottom-right drag inward stops at 100
    // × 100, and a left or top edge moves the panel's position too.
    void detailsPanelResizesByItsEdges_data()
    {
        QTest::addColumn<QPointF>("from");   // relative to the panel's top-left
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<QRectF>("geometry");   // relative to the panel's former top-left
        QTest::newRow("bottom-right inward stops at 100 x 100") << QPointF(397, 297) << QPointF(-500, -500) << QRectF(0, 0, 100, 100);
        QTest::newRow("right edge out") << QPointF(397, 150) << QPointF(50, 0) << QRectF(0, 0, 450, 300);
        QTest::newRow("left edge out") << QPointF(3, 150) << QPointF(-40, 0) << QRectF(-40, 0, 440, 300);
        QTest::newRow("top edge in") << QPointF(200, 3) << QPointF(0, 60) << QRectF(0, 60, 400, 240);
    }

    void detailsPanelResizesByItsEdges()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, by);
        QFETCH(QRectF, geometry);
        Rig rig;
        ResizableGraphicsProxyWidget *panel = rig.form.detailsProxy;
        // The panel starts at 400 × 300, and the dialog inside must take the panel's size after
        // the drag.
        panel->setPos(300, 200);
        panel->show();
        QCOMPARE(panel->size(), QSizeF(400, 300));
        const QPointF origin = panel->pos();
        rig.drag(origin + from, origin + from + by);
        QCOMPARE(QRectF(panel->pos() - origin, panel->size()), geometry);
        QCOMPARE(rig.form.detailsDialog->size(), geometry.size().toSize());
    }

    // A click on the details button shows the panel beside it at the same height, without
    // overlapping it, and a second click hides it. A double-click counts as two clicks, so the
    // panel stays hidden and the button is not left down.
    void detailsButtonTogglesAndDrags()
    {
        Rig rig;
        QGraphicsProxyWidget *button = rig.form.detailsButtonProxy;
        ResizableGraphicsProxyWidget *panel = rig.form.detailsProxy;
        QVERIFY(!panel->isVisible());
        const QPointF centre = button->sceneBoundingRect().center();
        QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.at(centre));
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->pos().y(), button->pos().y());
        QVERIFY(panel->pos().x() > button->pos().x() + rig.form.detailsButton->width()
                || panel->pos().x() + panel->size().width() < button->pos().x());
        QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.at(centre));
        QVERIFY(!panel->isVisible());
        QTest::mouseDClick(rig.viewport(), Qt::LeftButton, {}, rig.at(centre));   // two clicks
        QVERIFY(!panel->isVisible());
        QVERIFY(!rig.form.detailsButton->isDown());

        const QPointF before = button->pos();
        // Dragging moves the button without toggling the panel, and the panel follows one pixel
        // past the button's right edge.
        rig.drag(centre, centre + QPointF(-200, 100));
        QVERIFY(!panel->isVisible());   // a drag does not toggle
        QCOMPARE(button->pos(), before + QPointF(-200, 100));
        QCOMPARE(panel->pos(), button->pos() + QPointF(rig.form.detailsButton->width() + 1, 0));
        // Dragged far: the button stays inside the visible stage.
        rig.drag(button->sceneBoundingRect().center(), QPointF(-500, -500));
        QCOMPARE(button->pos(), QPointF(0, 0));
    }

    // The button goes at 0.78 of the stage width less its own size hint, 10 from the top: 780 −
    // hint on the wide stage. On the 40 wide stage, 0.78 × 40 = 31.2 is narrower than the button,
    // so it goes to (10, 10).
    void layoutFollowsTheStage_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("wide") << qreal(1000) << false;
        QTest::newRow("narrower than the button / 0.78") << qreal(40) << true;
    }

    void layoutFollowsTheStage()
    {
        QFETCH(qreal, width);
        QFETCH(bool, narrow);
        Rig rig;
        rig.form.updateWidgetPositions(QRectF(0, 0, width, 500));
        const int hint = rig.form.detailsButton->sizeHint().width();
        const QPointF expected = narrow ? QPointF(10, 10) : QPointF(0.78 * width - hint, 10);
        QCOMPARE(rig.form.detailsButtonProxy->pos(), expected);
        // The panel is laid out hint − 9 pixels right of the button, and the scene rectangle takes
        // the viewport's size.
        QCOMPARE(rig.form.detailsProxy->pos(), expected + QPointF(hint - 9, 0));
        const QSize viewport = rig.viewport()->size();
        QCOMPARE(rig.form.scene->sceneRect(), QRectF(0, 0, viewport.width(), viewport.height()));

        rig.form.resize(700, 500);   // every resize lays the stage out again
        // QTRY_COMPARE waits, because the layout after a resize runs from the event loop.
        QTRY_COMPARE(rig.form.scene->sceneRect().width(), qreal(rig.viewport()->width()));
        QCOMPARE(rig.form.detailsButtonProxy->pos().y(), 10.0);
    }

    // A plain click inside a picture selects it without moving it. Delete then removes it with no
    // question asked.
    void aClickedPictureGoesWithTheDeleteKey()
    {
        FakeUser user;
        Rig rig;
        auto *picture = new MyResizablePixmapItem(QPixmap(200, 100));
        rig.form.scene->addItem(picture);
        picture->setPos(100, 300);
        QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.at(QPointF(200, 350)));
        QVERIFY(picture->isSelected());
        QCOMPARE(picture->pos(), QPointF(100, 300));
        QTest::keyClick(rig.view, Qt::Key_Delete);
        QVERIFY(!onlyPicture(rig.form.scene));
        QVERIFY(user.boxes.isEmpty());
    }

    // Backspace deletes the selected picture but keeps the details panel and its button in the
    // scene, even when both are selectable and selected.
    void deleteKeyKeepsThePanel()
    {
        FakeUser user;
        Rig rig;
        auto *picture = new MyResizablePixmapItem(QPixmap(50, 50));
        rig.form.scene->addItem(picture);
        rig.form.detailsProxy->show();
        for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(picture), static_cast<QGraphicsItem *>(rig.form.detailsProxy),
                                    static_cast<QGraphicsItem *>(rig.form.detailsButtonProxy)}) {
            item->setFlag(QGraphicsItem::ItemIsSelectable);
            item->setSelected(true);
        }
        rig.view->setFocus();
        QTest::keyClick(rig.view, Qt::Key_Backspace);
        QVERIFY(!onlyPicture(rig.form.scene));
        QVERIFY(rig.form.scene->items().contains(rig.form.detailsProxy));
        QVERIFY(rig.form.scene->items().contains(rig.form.detailsButtonProxy));
        QVERIFY(user.boxes.isEmpty());
    }

    // Skipped unless LUMETRA_SCREENSHOTS is set; the window's picture is written there as
    // stage.png.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("LUMETRA_SCREENSHOTS is not set");
        ScratchDir dir;
        FakeUser user;
        // 24 rows give SNs 1 to 24 on DMX 10 to 240, exactly the four channels each that the six
        // fixtures below take.
        Rig rig(24);
        rig.form.resize(1150, 1000);
        // Layouts and repaints the changes above asked for are posted events: run them before the grab.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // A stage picture: a dark floor under a lit backdrop.
        QImage backdrop(520, 300, QImage::Format_RGB32);
        QPainter painter(&backdrop);
        QLinearGradient sky(0, 0, 0, 300);
        sky.setColorAt(0, QColor(40, 40, 90));
        sky.setColorAt(0.65, QColor(90, 50, 60));
        sky.setColorAt(0.66, QColor(70, 45, 30));
        sky.setColorAt(1, QColor(35, 25, 20));
        painter.fillRect(backdrop.rect(), sky);
        painter.setPen(QPen(QColor(200, 170, 80), 6));
        painter.drawLine(0, 198, 520, 198);
        painter.end();
        backdrop.save(dir.file(QStringLiteral("backdrop.png")));
        Messages::setMenuAnswerer([](const QStringList &) { return 0; });
        user.fileAnswer = dir.file(QStringLiteral("backdrop.png"));
        QTest::mouseClick(rig.viewport(), Qt::RightButton, {}, rig.at(QPointF(300, 300)));
        Messages::setMenuAnswerer({});

        const QList<QColor> colours = {Qt::red, QColor(255, 140, 0), Qt::yellow, Qt::green, Qt::cyan, QColor(160, 60, 255)};
        const QStringList names = {"Spot left", "Wash amber", "Par yellow", "Par green", "Beam cyan", "Moving head violet"};
        for (int i = 0; i < 6; ++i) {
            Messages::setDialogAnswerer([&](QDialog &d) {
                auto &dialog = static_cast<AddFixtureDialog &>(d);
                // Takes the first four channels still offered. Fixture i then binds Red, Green,
                // Blue and Brightness to DMX 40i + 10 to 40i + 40: 10 to 40 for the first, 210 to
                // 240 for the sixth.
                for (int k = 0; k < 4; ++k)
                    emit dialog.availableChannelsList->itemDoubleClicked(dialog.availableChannelsList->item(k));
                const int first = 40 * i + 10;
                dialog.redComboBox->setCurrentText(QStringLiteral("DMX CH: %1").arg(first));
                dialog.greenComboBox->setCurrentText(QStringLiteral("DMX CH: %1").arg(first + 10));
                dialog.blueComboBox->setCurrentText(QStringLiteral("DMX CH: %1").arg(first + 20));
                dialog.brightnessComboBox->setCurrentText(QStringLiteral("DMX CH: %1").arg(first + 30));
                dialog.setNameFlage(true);
                dialog.setFixtureName(names.at(i));
                dialog.pushButton->click();
                return dialog.result();
            });
            rig.form.on_pushButton_clicked();
            const int first = 40 * i + 10;
            // The fixture's channels take its colour's components, with Brightness at 255.
            GlobalData::instance().updateFixtureChannelValue(first, colours.at(i).red());
            GlobalData::instance().updateFixtureChannelValue(first + 10, colours.at(i).green());
            GlobalData::instance().updateFixtureChannelValue(first + 20, colours.at(i).blue());
            GlobalData::instance().updateFixtureChannelValue(first + 30, 255);
        }
        QCOMPARE(rig.form.fixtureItems.size(), 6);
        const QRectF stage = rig.form.scene->sceneRect();
        for (int i = 0; i < 6; ++i) {
            FixtureItem *item = rig.form.fixtureItems.at(i);
            // Six 56-pixel fixtures are placed 86 apart across the stage's centre, every second
            // one 20 lower.
            item->setRect(0, 0, 56, 56);
            item->setPos(stage.center().x() - 250 + 86 * i, stage.center().y() + 70 + (i % 2) * 20);
        }
        const QPointF spot = rig.form.fixtureItems.at(0)->sceneBoundingRect().center();
        // Clicking the first fixture opens the details panel for it.
        QTest::mouseClick(rig.viewport(), Qt::LeftButton, {}, rig.at(spot));
        QVERIFY(rig.form.detailsProxy->isVisible());
        // Layouts and repaints the changes above asked for are posted events: run them before the grab.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(rig.form.grab().save(folder + QStringLiteral("/stage.png")));
    }
};

// QTEST_MAIN builds the application the shown window needs.
QTEST_MAIN(TestStage)
#include "tst_stage.moc"
