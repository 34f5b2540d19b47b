// The emulator window's File menu: fixture projects opened, saved and renewed.
#include "../support/testsupport.h"

#include "fixturedetailsdialog.h"
#include "fixtureitem.h"
#include "globaldata.h"
#include "light_form.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLabel>
#include <QtTest>

namespace {

// The sample project that tests open. openSample copies it into a scratch folder first, so saving
// back to the opened path never changes this file.
const QString sampleFile = QStringLiteral(LUMETRA_TEST_DATA "/fixtures_spot_wash.json");

// Turns every fixture in the shared registry into one line of the form "name|sn:dmx:remark:value
// ...|red,green,blue,brightness", so a whole registry compares as a string list. For example,
// "Spot|3:12:Front:0 4:15::0|12,-1,-1,15" is Spot with SN 3 on DMX 12 and SN 4 on DMX 15, red
// bound to 12, brightness bound to 15, and green and blue unbound (-1).
QStringList registryText()
{
    QStringList lines;
    for (const LightFixture &f : GlobalData::instance().getAllLightFixtures()) {
        QStringList channels;
        for (const DmxChannel &c : f.channels)
            channels << QStringLiteral("%1:%2:%3:%4").arg(c.sn).arg(c.dmxChannel).arg(c.remark).arg(c.value);
        lines << QStringLiteral("%1|%2|%3,%4,%5,%6")
                     .arg(f.name, channels.join(' '))
                     .arg(f.redDmxChannel)
                     .arg(f.greenDmxChannel)
                     .arg(f.blueDmxChannel)
                     .arg(f.brightnessDmxChannel);
    }
    return lines;
}

// Sorts the used SNs as strings, not numbers, so "20" comes before "3". The expected lists below
// are written in that order.
QStringList usedSNs()
{
    QStringList list = GlobalData::instance().getPermanentlyUsedSNs().values();
    list.sort();
    return list;
}

// Counts only the scene items that are FixtureItems. Pictures and proxy widgets on the same scene
// are left out. Each cast result adds 1 or 0.
int fixturesOnStage(const light_Form &form)
{
    int n = 0;
    for (QGraphicsItem *item : form.scene->items())
        n += dynamic_cast<FixtureItem *>(item) != nullptr;
    return n;
}

// Searches the form's own list of fixture items, not the scene. It returns the first item with a
// matching name, or null when there is none.
FixtureItem *itemNamed(const light_Form &form, const QString &name)
{
    for (FixtureItem *item : form.fixtureItems) {
        if (item->getFixtureName() == name)
            return item;
    }
    return nullptr;
}

// The registry expected after the sample is opened. The name "Wash, left" and the remark "Stage:
// left, front" contain the same separators that registryText uses, so these lines are compared
// only as whole strings and never split.
const QStringList sampleRegistry = {QStringLiteral("Spot|3:12:Front:0 4:15::0|12,-1,-1,15"),
                                    QStringLiteral("Wash, left|20:513:Stage: left, front:0|-1,513,513,-1")};

} // namespace

// Calls light_Form's File-menu slots directly. A FakeUser answers the file, text and message
// dialogs and records them, and each test then inspects the form, its scene and the process-wide
// GlobalData registry.
class TestFixtureProject : public QObject
{
    Q_OBJECT

private:
    // Opens the sample file copied into the scratch folder; returns its path.
    QString openSample(light_Form &form, FakeUser &user, const ScratchDir &dir)
    {
        const QString path = dir.file(QStringLiteral("rig.show.json"));
        // Writes to a copy so that tests which save back to the opened path leave the test data
        // unchanged.
        QFile::copy(sampleFile, path);
        // Must be set before the slot runs, because the open slot takes this as the path picked in
        // the file dialog.
        user.fileAnswer = path;
        form.on_pushButton_4_clicked();
        return path;
    }

private slots:
    // Runs before each test. GlobalData::instance() is shared by every test in the process, so
    // without this one test's fixtures and used SNs would show up in the next test's comparisons.
    void init()
    {
        GlobalData::instance().clearFixture();
        GlobalData::instance().clearPermanentlyUsedSNs();
    }

    void openBuildsRegistryRecordsAndStage()
    {
        ScratchDir dir;
        FakeUser user;
        light_Form form;
        form.ensureBuilt();
        GlobalData::instance().addPermanentlyUsedSN(QStringLiteral("99"));   // the former project's
        // Read before opening, because the open dialog's proposed path is checked against the
        // folder remembered at this moment.
        const QString firstFolder = LastFolders::folder(LastFolders::Kind::Fixture);
        const QString path = openSample(form, user, dir);

        QCOMPARE(user.fileRequests.size(), 1);
        QCOMPARE(user.fileRequests.at(0).title, QStringLiteral("Load Fixture Configuration"));
        QCOMPARE(user.fileRequests.at(0).proposedPath, firstFolder);
        QCOMPARE(user.texts(), QStringList{QStringLiteral("The fixture configuration has been successfully loaded.")});
        // The title is the file name cut at its first dot, so "rig.show.json" becomes "rig", not
        // "rig.show".
        QCOMPARE(form.windowTitle(), QStringLiteral("rig"));
        QCOMPARE(form.projectPath, path);
        QCOMPARE(registryText(), sampleRegistry);
        // The SN "99" added earlier is gone, so opening replaces the used-SN set rather than
        // adding to it. What remains are the sample's SNs 3, 4 and 20.
        QCOMPARE(usedSNs(), (QStringList{"20", "3", "4"}));
        QCOMPARE(form.fixtureDataList.size(), 2);
        // Each fixture gives one record and one stage item, so both counts equal the two fixtures
        // in the file.
        QCOMPARE(fixturesOnStage(form), 2);

        // Spot has no stage keys: the first place of the row; Wash keeps its saved place.
        FixtureItem *spot = itemNamed(form, QStringLiteral("Spot"));
        QVERIFY(spot);
        QCOMPARE(spot->pos(), QPointF(50, 50));
        // Besides the default place, a fixture without stage keys gets the 50 by 30 size and shows
        // its name.
        QCOMPARE(spot->rect(), QRectF(0, 0, 50, 30));
        QVERIFY(spot->showName);
        FixtureItem *wash = itemNamed(form, QStringLiteral("Wash, left"));
        QVERIFY(wash);
        // The saved place 40.5 comes back unchanged, so positions are not rounded to whole
        // numbers.
        QCOMPARE(wash->pos(), QPointF(120, 40.5));
        QCOMPARE(wash->rect(), QRectF(0, 0, 80, 80));
        QVERIFY(!wash->showName);
        QCOMPARE(wash->pixPath, QStringLiteral("/data/pix/wash.png"));
        // The Green binding on the item matches the green channel 513 in the registry line for
        // Wash.
        QCOMPARE(wash->getChannelBindings().value(QStringLiteral("Green")), 513);
    }

    void saveWritesBackAndKeepsTheStage()
    {
        ScratchDir dir;
        FakeUser user;
        light_Form form;
        form.ensureBuilt();
        const QString path = openSample(form, user, dir);
        // Moves Spot so that the reload can show the stage position is saved, not only the
        // registry.
        itemNamed(form, QStringLiteral("Spot"))->setPos(200, 90);
        user.boxes.clear();
        form.on_pushButton_3_clicked();   // Save Project: no dialog, the opened file
        // Still only the one request from opening, so Save reused projectPath without asking for a
        // file.
        QCOMPARE(user.fileRequests.size(), 1);
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Successfully saved to file")});

        // A second form opens the saved file. The registry lines match the sample again, so the
        // save wrote the channel data unchanged, and Spot comes back at the moved place.
        light_Form second;
        second.ensureBuilt();
        user.fileAnswer = path;
        second.on_pushButton_4_clicked();
        QCOMPARE(registryText(), sampleRegistry);
        QCOMPARE(itemNamed(second, QStringLiteral("Spot"))->pos(), QPointF(200, 90));
        QCOMPARE(itemNamed(second, QStringLiteral("Wash, left"))->rect(), QRectF(0, 0, 80, 80));
    }

    // Each row gives file content and the expected box text. Empty content means the file is never
    // written, so the open finds no file at all.
    void refusedOpenChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QString format = QStringLiteral("The file format is incorrect");
        QTest::newRow("top level object") << QByteArray(R"({"fixtureName":"A"})") << format;
        QTest::newRow("not json") << QByteArray("[{\"fixtureName\":") << format;
        QTest::newRow("wrong types") << QByteArray(R"([{"fixtureName":"A","selectedChannels":{}}])") << format;
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("Unable to open the file for reading");
    }

    void refusedOpenChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        ScratchDir dir;
        FakeUser user;
        light_Form form;
        form.ensureBuilt();
        // Opens the good sample first so there is state that the refused open must leave alone.
        // The title and path are then reset so the test can see that they are not overwritten.
        openSample(form, user, dir);
        form.projectPath.clear();
        form.setWindowTitle(QStringLiteral("Mine"));
        const QString bad = dir.file(QStringLiteral("other.json"));
        if (!content.isEmpty())
            writeFile(bad, content);
        user.boxes.clear();
        user.fileAnswer = bad;
        form.on_pushButton_4_clicked();
        // A refused file gives exactly one box, titled "Read Failed". The title, path, registry
        // and stage stay as they were.
        QCOMPARE(user.texts(), QStringList{message});
        QCOMPARE(user.boxes.at(0).title, QStringLiteral("Read Failed"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Mine"));
        QVERIFY(form.projectPath.isEmpty());
        QCOMPARE(registryText(), sampleRegistry);
        QCOMPARE(fixturesOnStage(form), 2);

        // The refused file is not the target of the next save: it asks for a file.
        user.fileAnswer.clear();
        form.on_pushButton_3_clicked();
        // Three requests in all: opening the sample, opening the refused file, and this save
        // dialog. projectPath is empty here, so Save has to ask for a file.
        QCOMPARE(user.fileRequests.size(), 3);
        QCOMPARE(user.fileRequests.last().title, QStringLiteral("Save Fixture Configuration"));
        // The refused file's bytes are unchanged after the save.
        QCOMPARE(readAll(bad), content);
    }

    // A file whose SN is a JSON number instead of a string is accepted. SN 7 is recorded as used,
    // a missing value reads 0, and all four colour bindings stay -1.
    void numericSnIsMarkedUsed()
    {
        ScratchDir dir;
        FakeUser user;
        light_Form form;
        form.ensureBuilt();
        writeFile(dir.file(QStringLiteral("hand.json")),
                  R"([{"fixtureName":"A","selectedChannels":[{"sn":7,"dmxCH":3,"remark":""}]}])");
        user.fileAnswer = dir.file(QStringLiteral("hand.json"));
        form.on_pushButton_4_clicked();
        QCOMPARE(usedSNs(), QStringList{"7"});
        QCOMPARE(registryText(), QStringList{"A|7:3::0|-1,-1,-1,-1"});
    }

    void newProjectForgetsEverything()
    {
        ScratchDir dir;
        FakeUser user;
        light_Form form;
        form.ensureBuilt();
        const QString path = openSample(form, user, dir);
        const QByteArray before = readAll(path);

        user.textAnswer = QString();   // empty name: nothing happens
        form.on_pushButton_8_clicked();
        QCOMPARE(fixturesOnStage(form), 2);
        user.textAnswer.reset();       // cancelled
        form.on_pushButton_8_clicked();
        QCOMPARE(fixturesOnStage(form), 2);

        user.boxes.clear();
        user.textAnswer = QStringLiteral("Show");
        int itemsWhileBoxOpen = -1;
        // Replaces the box handler so that it also records how many fixture items exist when the
        // success box appears. The expected 0 shows the stage is already cleared before the
        // message is shown.
        Messages::setBoxAnswerer([&](const Messages::Box &box) {
            user.boxes << box;
            itemsWhileBoxOpen = form.fixtureItems.size();
            return 0;
        });
        form.on_pushButton_8_clicked();
        QCOMPARE(user.textRequests.last().title, QStringLiteral("New Project"));
        QCOMPARE(user.textRequests.last().label, QStringLiteral("Please enter the project name:"));
        QCOMPARE(user.textRequests.last().preset, QStringLiteral("Untitled"));
        QCOMPARE(user.texts(), QStringList{QStringLiteral("The new project has been successfully d.")});
        QCOMPARE(itemsWhileBoxOpen, 0);
        // The entered name becomes the window title. Items, records, registry, used SNs and
        // projectPath are all emptied.
        QCOMPARE(form.windowTitle(), QStringLiteral("Show"));
        QCOMPARE(fixturesOnStage(form), 0);
        QVERIFY(form.fixtureDataList.isEmpty());
        QVERIFY(registryText().isEmpty());
        QVERIFY(usedSNs().isEmpty());
        QVERIFY(form.projectPath.isEmpty());

        // Saving the empty new project does not overwrite the former project's file.
        user.boxes.clear();
        form.on_pushButton_3_clicked();
        // With no data, Save reports that there is nothing to save. It neither asks for a file nor
        // writes, which is why the former file keeps its bytes.
        QCOMPARE(user.texts(), QStringList{QStringLiteral("There is no fixture configuration data to save.")});
        QCOMPARE(readAll(path), before);
    }

    void saveAsAsksAndReportsFailure()
    {
        ScratchDir dir;
        FakeUser user;
        light_Form form;
        form.ensureBuilt();
        openSample(form, user, dir);
        // A folder named taken.json cannot be opened as a file for writing, which forces the write
        // failure.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.json")));
        user.boxes.clear();
        user.fileAnswer = dir.file(QStringLiteral("taken.json"));
        form.on_pushButton_3_clicked2();
        // In the folder the opened project came from.
        QCOMPARE(user.fileRequests.last().proposedPath, dir.file(QStringLiteral("Untitled")));
        QCOMPARE(user.fileRequests.last().filter, QStringLiteral("Fixture Configuration File (*.json)"));
        // The write-failure message text, shown in a box titled "Save Failed".
        QCOMPARE(user.texts(), QStringList{QStringLiteral("无法打开文件进行写入")});
        QCOMPARE(user.boxes.at(0).title, QStringLiteral("Save Failed"));
        // After the failed write, projectPath holds the chosen path.
        QCOMPARE(form.projectPath, dir.file(QStringLiteral("taken.json")));

        user.boxes.clear();
        user.fileAnswer = dir.file(QStringLiteral("copy.json"));
        form.on_pushButton_3_clicked2();
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Successfully saved to file")});
        QCOMPARE(form.windowTitle(), QStringLiteral("rig"));   // Save As keeps the title
        // Only checks that Wash's record is in the copy, written with a space after the colon.
        QVERIFY(readAll(dir.file(QStringLiteral("copy.json"))).contains("\"fixtureName\": \"Wash, left\""));
    }

    void removeAsksThenReleasesTheFixture()
    {
        ScratchDir dir;
        FakeUser user;
        light_Form form;
        form.ensureBuilt();
        openSample(form, user, dir);
        FixtureItem *spot = itemNamed(form, QStringLiteral("Spot"));
        // A click on the item selects it and opens its details.
        QVERIFY(!form.currentFixture);
        // Emits the item's clicked signal with the item itself. This sets currentFixture and loads
        // the fixture into the details dialog.
        spot->clicked(spot);
        QCOMPARE(form.currentFixture, spot);
        QCOMPARE(form.detailsDialog->getcurrentname(), QStringLiteral("Spot"));
        // A pixmap and a proxy widget are selected together with Spot, to show how removal treats
        // items that are not fixtures.
        auto *picture = form.scene->addPixmap(QPixmap(20, 20));
        auto *panel = form.scene->addWidget(new QLabel(QStringLiteral("panel")));
        for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(spot), static_cast<QGraphicsItem *>(picture),
                                    static_cast<QGraphicsItem *>(panel)}) {
            item->setFlag(QGraphicsItem::ItemIsSelectable);
            item->setSelected(true);
        }

        user.boxes.clear();
        // The answer is a button index, and 1 is the second button, "No".
        user.answer = 1;   // No
        form.on_pushButton_2_clicked();
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Are you sure you want to delete the light fixture: Spot?")});
        QCOMPARE(user.boxes.at(0).title, QStringLiteral("Confirm Deletion"));
        QCOMPARE(user.boxes.at(0).buttons, (QStringList{"Yes", "No"}));
        QCOMPARE(registryText(), sampleRegistry);
        QCOMPARE(fixturesOnStage(form), 2);
        QCOMPARE(form.currentFixture, spot);
        QVERIFY(!form.scene->items().contains(picture));   // pictures go without a question
        // The selected proxy widget stays on the scene even though the selected picture was
        // removed.
        QVERIFY(form.scene->items().contains(panel));

        user.boxes.clear();
        user.answer = 0;   // Yes, by the Delete key
        // The Delete key leads to the same question as the button. Because the boxes were cleared,
        // the texts are this question followed by the result box.
        QTest::keyClick(&form, Qt::Key_Delete);
        QCOMPARE(user.texts(), (QStringList{QStringLiteral("Are you sure you want to delete the light fixture: Spot?"),
                                            QStringLiteral("The following lights have been deleted: Spot")}));
        QCOMPARE(registryText(), QStringList{sampleRegistry.at(1)});
        // Spot's SNs 3 and 4 are released. Wash's SN 20 stays used.
        QCOMPARE(usedSNs(), QStringList{"20"});
        QCOMPARE(form.fixtureDataList.size(), 1);
        QCOMPARE(form.fixtureItems.size(), 1);
        QCOMPARE(fixturesOnStage(form), 1);
        // currentFixture is cleared because the item it pointed to is gone. The proxy widget is
        // still kept.
        QVERIFY(!form.currentFixture);
        QVERIFY(form.scene->items().contains(panel));
    }
};

QTEST_MAIN(TestFixtureProject)
#include "tst_fixtureproject.moc"
