// The add-fixture dialog with real clicks: channel lists, colour selectors, "Ok" and "Cancel"
// against the registry, and pictures copied into the pix folder.
#include "../support/testsupport.h"

#include "addfixturedialog.h"
#include "globaldata.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <QTimer>
#include <QSignalSpy>

namespace {

using Rows = QList<QList<QString>>;

// Each row is an SN, a DMX cell and a remark; the commas, colons and the "4-Back" alias check that
// texts survive the list's "SN: …, DMX CH: …, Remark: …" format.
const Rows rules = {{"3", "1", "Front, left"}, {"5", "4-Back", "Stage: left: low"}, {"12", "2", ""}, {"20", "3", "r20"}};

// A real double-click: press, release, then the double-click event and its release.
void doubleClickAt(QWidget *widget, QPoint place)
{
    // Press and release come first, so the double-click event arrives after a single click, as it
    // does from a real mouse.
    QTest::mousePress(widget, Qt::LeftButton, {}, place);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, place);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, place);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, place);
}

void doubleClick(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    QVERIFY(item);
    // Emitting the signal directly skips mouse handling, so the caller does not need to know where
    // the row is drawn.
    emit list->itemDoubleClicked(item);
}

// Rows still to be taken; a taken row stays greyed in its place until the list is refilled.
int offeredCount(const QListWidget *list)
{
    int count = 0;
    for (int i = 0; i < list->count(); ++i)
        count += (list->item(i)->flags() & Qt::ItemIsEnabled) ? 1 : 0;
    return count;
}

int rowOf(QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text)
            return i;
    }
    return -1;
}

QStringList selectedTexts(const AddFixtureDialog &dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.selectedChannelsList->count(); ++i) {
        QWidget *row = dialog.selectedChannelsList->itemWidget(dialog.selectedChannelsList->item(i));
        // Each selected row is an item widget whose label holds the text; a row without a widget
        // gives an empty string.
        texts << (row ? row->findChild<QLabel *>()->text() : QString());
    }
    return texts;
}

void clickX(const AddFixtureDialog &dialog, int row)
{
    QWidget *widget = dialog.selectedChannelsList->itemWidget(dialog.selectedChannelsList->item(row));
    QVERIFY(widget);
    // The row's push button is its remove X.
    QTest::mouseClick(widget->findChild<QPushButton *>(), Qt::LeftButton);
}

QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

QStringList sns(const QList<ChannelInfo> &channels)
{
    QStringList list;
    for (const ChannelInfo &channel : channels)
        list << channel.sn;
    return list;
}

QStringList usedSNs()
{
    // Sorting makes comparisons independent of the set's order.
    QStringList list = GlobalData::instance().getPermanentlyUsedSNs().values();
    list.sort();
    return list;
}

QString picture(const QString &path, QColor colour)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
    // A solid 40x20 image, so sampling the pixel at (5, 5) shows which picture was loaded.
    image.save(path);
    return path;
}

} // namespace

class TestAddFixtureDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The registry is a singleton shared by all tests, so its fixtures and used SNs are
        // cleared before each test.
        GlobalData::instance().clearFixture();
        GlobalData::instance().clearPermanentlyUsedSNs();
    }

    void channelsAndSelectors()
    {
        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        QCOMPARE(dialog.availableChannelsList->count(), 4);
        // DMX CH shows the whole cell, including the alias.
        QCOMPARE(dialog.availableChannelsList->item(1)->text(), QStringLiteral("SN: 5, DMX CH: 4-Back, Remark: Stage: left: low"));

        doubleClick(dialog.availableChannelsList, 3);   // SN 20
        doubleClick(dialog.availableChannelsList, 0);   // SN 3
        doubleClick(dialog.availableChannelsList, 2);   // SN 12 goes between them
        // Selected rows are kept in SN order whatever order they were clicked in.
        QCOMPARE(selectedTexts(dialog), (QStringList{"SN: 3, DMX CH: 1, Remark: Front, left",
                                                     "SN: 12, DMX CH: 2, Remark: ", "SN: 20, DMX CH: 3, Remark: r20"}));
        QCOMPARE(offeredCount(dialog.availableChannelsList), 1);
        // Three of the four rows are taken, yet all four stay listed.
        QCOMPARE(dialog.availableChannelsList->count(), 4);
        doubleClick(dialog.availableChannelsList, 0);   // taken already: nothing happens
        QCOMPARE(dialog.selectedChannelsList->count(), 3);

        dialog.redComboBox->setCurrentText(QStringLiteral("DMX CH: 2"));
        // Green no longer offers channel 2, which Red holds, while Red lists every selected
        // channel after the empty entry.
        QCOMPARE(entries(dialog.greenComboBox), (QStringList{"", "DMX CH: 1", "DMX CH: 3"}));
        QCOMPARE(entries(dialog.redComboBox), (QStringList{"", "DMX CH: 1", "DMX CH: 2", "DMX CH: 3"}));

        clickX(dialog, 1);   // the row whose channel Red shows
        QCOMPARE(dialog.redComboBox->currentText(), QString());
        // Removing the row clears Red and records SN 12 as released.
        QCOMPARE(dialog.releasedSNs, QList<int>{12});
        // Refilled in SN order, without the rows taken before.
        QCOMPARE(dialog.availableChannelsList->count(), 2);
        QCOMPARE(dialog.availableChannelsList->item(0)->text(), QStringLiteral("SN: 5, DMX CH: 4-Back, Remark: Stage: left: low"));
        QCOMPARE(dialog.availableChannelsList->item(1)->text(), QStringLiteral("SN: 12, DMX CH: 2, Remark: "));
        doubleClick(dialog.availableChannelsList, 1);   // added back: no longer released
        QVERIFY(dialog.releasedSNs.isEmpty());

        clickX(dialog, 0);
        clickX(dialog, 0);
        clickX(dialog, 0);
        QCOMPARE(dialog.redComboBox->count(), 0);   // an empty selection leaves no entries at all

        // A row added and gone again before the list scrolls to it (50 ms later) is skipped.
        doubleClick(dialog.availableChannelsList, 0);
        QSignalSpy scrolled(dialog.scrollTimer, &QTimer::timeout);
        dialog.resetDialog(rules);
        // The delayed scroll fires after the reset emptied the selection and must pass without a
        // row to reach.
        QVERIFY(scrolled.wait());
        QCOMPARE(dialog.selectedChannelsList->count(), 0);
    }

    // With the pointer moved down one row after each double-click, each channel is taken in
    // turn: the list must not shift under the pointer.
    void doubleClicksDownTheListTakeEachChannel()
    {
        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        QListWidget *list = dialog.availableChannelsList;
        QList<QPoint> places;
        // Positions are taken before any click, so the test fails if rows move once one is taken.
        for (int row = 0; row < 3; ++row)
            places << list->visualItemRect(list->item(row)).center();
        for (const QPoint &place : std::as_const(places))
            doubleClickAt(list->viewport(), place);
        QCOMPARE(sns(dialog.getSelectedChannels()), (QStringList{"3", "5", "12"}));
        QCOMPARE(offeredCount(list), 1);
        // The row under the third point still shows SN 12, so nothing has shifted.
        QCOMPARE(list->itemAt(places.at(2))->text(), QStringLiteral("SN: 12, DMX CH: 2, Remark: "));
        doubleClickAt(list->viewport(), places.at(1));   // a taken row stays taken
        QCOMPARE(dialog.getSelectedChannels().size(), 3);
    }

    // Each channel shows its alias beside its number, as its DMX cell does, in both lists and
    // when a fixture is edited; a "%" in an alias or remark is kept as typed.
    void channelsShowTheirAlias()
    {
        const Rows aliased = {{"3", "1", "Front, left"}, {"5", "4-Back 50%", "100%1"}, {"7", "9-", ""}};
        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(aliased);
        // A "%" in the alias or the remark stays literal.
        QCOMPARE(dialog.availableChannelsList->item(1)->text(), QStringLiteral("SN: 5, DMX CH: 4-Back 50%, Remark: 100%1"));
        // A trailing "-" with nothing after it shows just the number.
        QCOMPARE(dialog.availableChannelsList->item(2)->text(), QStringLiteral("SN: 7, DMX CH: 9, Remark: "));
        doubleClick(dialog.availableChannelsList, 1);
        QCOMPARE(selectedTexts(dialog), QStringList{"SN: 5, DMX CH: 4-Back 50%, Remark: 100%1"});
        // dmxCH is the number before the alias: 4 from "4-Back 50%".
        QCOMPARE(dialog.getSelectedChannels().at(0).dmxCH, 4);
        QCOMPARE(dialog.getSelectedChannels().at(0).remark, QStringLiteral("100%1"));

        // Editing: the fixture's own channels are not offered, yet show their alias.
        GlobalData::instance().addPermanentlyUsedSN(QStringLiteral("5"));
        dialog.resetDialog33(aliased);
        // Binding SN 5 back puts it in the selected list with its alias, even though the registry
        // lists it as used.
        dialog.setChannelBindings2({{QStringLiteral("5"), 4, QStringLiteral("100%1")}});
        QCOMPARE(selectedTexts(dialog), QStringList{"SN: 5, DMX CH: 4-Back 50%, Remark: 100%1"});
    }

    // However long a channel's text, its remove button lies inside the list's visible width.
    void removeButtonsNeedNoSidewaysScroll()
    {
        // An 80-letter alias and a 200-letter remark make the row far wider than the list.
        const Rows wordy = {{"3", "1-" + QString(80, QLatin1Char('A')), QString(200, QLatin1Char('r'))}};
        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(wordy);
        doubleClick(dialog.availableChannelsList, 0);
        QListWidget *list = dialog.selectedChannelsList;
        QWidget *row = list->itemWidget(list->item(0));
        QVERIFY(row);
        auto *x = row->findChild<QPushButton *>();
        // The row is placed once the list lays it out.
        const auto shown = [&] { return QRect(x->mapTo(list->viewport(), QPoint(0, 0)), x->size()); };
        // Retried for up to 2000 ms; on failure the message gives the X's position and width
        // against the viewport's width.
        QTRY_VERIFY2_WITH_TIMEOUT(x->isVisible() && list->viewport()->rect().contains(shown()),
                                  qPrintable(QStringLiteral("X at %1 %2 wide; the list shows %3")
                                                 .arg(shown().x()).arg(shown().width()).arg(list->viewport()->width())),
                                  2000);
        // No sideways scrolling is possible at all.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }

    void okNeedsANameAndRegisters()
    {
        FakeUser user;
        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        doubleClick(dialog.availableChannelsList, 0);
        doubleClick(dialog.availableChannelsList, 1);
        // Green takes channel 4, which belongs to the second chosen row, SN 5.
        dialog.greenComboBox->setCurrentText(QStringLiteral("DMX CH: 4"));
        QTest::mouseClick(dialog.pushButton, Qt::LeftButton);
        // Without a name, Ok shows an error and keeps the dialog open, and nothing is registered.
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Please enter a fixture name.")});
        QCOMPARE(user.boxes.at(0).title, QStringLiteral("Error"));
        QVERIFY(dialog.isVisible());
        QVERIFY(GlobalData::instance().getAllLightFixtures().isEmpty());
        QVERIFY(usedSNs().isEmpty());

        QTest::keyClicks(dialog.fixtureNameLineEdit, QStringLiteral("Wash"));
        QTest::mouseClick(dialog.pushButton, Qt::LeftButton);
        // With a name, Ok accepts, registers the fixture with both channels and marks their SNs as
        // used.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const LightFixture wash = GlobalData::instance().getLightFixture(QStringLiteral("Wash"));
        QCOMPARE(wash.channels.size(), 2);
        // Remarks with ", " and ": " come through whole.
        QCOMPARE(wash.channels.at(0).remark, QStringLiteral("Front, left"));
        QCOMPARE(wash.channels.at(1).remark, QStringLiteral("Stage: left: low"));
        QCOMPARE(wash.channels.at(1).dmxChannel, 4);
        QCOMPARE(wash.greenDmxChannel, 4);
        // Red was never chosen, so its channel is -1.
        QCOMPARE(wash.redDmxChannel, -1);
        QCOMPARE(usedSNs(), (QStringList{"3", "5"}));
        QCOMPARE(dialog.getSelectedChannels().at(0).remark, QStringLiteral("Front, left"));
        QCOMPARE(dialog.getChannelBindings(), (QMap<QString, int>{{QStringLiteral("Green"), 4}}));

        // SNs in use are not offered to the next fixture.
        dialog.resetDialog(rules);
        // Only SN 12 and SN 20 are left to offer.
        QCOMPARE(dialog.availableChannelsList->count(), 2);
        QCOMPARE(rowOf(dialog.availableChannelsList, QStringLiteral("SN: 3, DMX CH: 1, Remark: Front, left")), -1);
    }

    void refusedNameRegistersNothing()
    {
        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        // nameRefused decides which names Ok turns down; here only "Spot" is refused.
        dialog.nameRefused = [](const QString &name) { return name == QLatin1String("Spot"); };
        doubleClick(dialog.availableChannelsList, 0);
        dialog.setFixtureName(QStringLiteral("Spot"));
        QTest::mouseClick(dialog.pushButton, Qt::LeftButton);
        QVERIFY(GlobalData::instance().getAllLightFixtures().isEmpty());
        QVERIFY(usedSNs().isEmpty());
        // The refused name is cleared from the field.
        QVERIFY(dialog.getFixtureName().isEmpty());
        QCOMPARE(dialog.getSelectedChannels().size(), 1);   // the rest of the dialog stays
    }

    void aResetForgetsTheFormerUse()
    {
        GlobalData &registry = GlobalData::instance();
        LightFixture spot;
        spot.name = QStringLiteral("Spot");
        // Spot already holds SN 5 on channel 4, with Red bound to it.
        spot.channels = {{5, 4, QStringLiteral("Stage: left: low"), 0}};
        spot.redDmxChannel = 4;
        registry.addLightFixture(spot);
        registry.addPermanentlyUsedSN(QStringLiteral("5"));

        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<ChannelInfo> channels{{QStringLiteral("5"), 4, QStringLiteral("Stage: left: low")}};
        dialog.resetDialog33(rules);
        // Records the channels the edit started from, against which Cancel is later checked.
        dialog.saveInitialState(channels);
        dialog.setFixtureName(QStringLiteral("Spot"));
        dialog.setChannelBindings2(channels);
        QCOMPARE(dialog.redComboBox->currentText(), QStringLiteral("DMX CH: 4"));   // the registry's binding
        clickX(dialog, 0);
        QCOMPARE(dialog.releasedSNs, QList<int>{5});
        QTest::mouseClick(dialog.pushButton_2, Qt::LeftButton);   // Cancel the edit
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Cancelling undoes the release, so SN 5 is still in use.
        QCOMPARE(usedSNs(), QStringList{"5"});

        // A new fixture afterwards neither releases Spot's SN nor restores Spot's channel.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        // A reset for a new fixture forgets the edit's starting channels.
        QVERIFY(dialog.initialChannels.isEmpty());
        doubleClick(dialog.availableChannelsList, 0);
        dialog.setFixtureName(QStringLiteral("Par"));
        QTest::mouseClick(dialog.pushButton, Qt::LeftButton);
        // Par takes SN 3, and SN 5 stays in use.
        QCOMPARE(usedSNs(), (QStringList{"3", "5"}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        QTest::mouseClick(dialog.pushButton_2, Qt::LeftButton);
        // After Cancel the available list is empty, so Spot's channel has not come back.
        QCOMPARE(dialog.availableChannelsList->count(), 0);
    }

    void selectImageKeepsPicturesApart()
    {
        ScratchDir dir;
        FakeUser user;
        QDir().mkpath(dir.file(QStringLiteral("a")));
        QDir().mkpath(dir.file(QStringLiteral("b")));
        AddFixtureDialog dialog;
        // Copies go to a folder inside the scratch directory.
        dialog.pixFolder = dir.file(QStringLiteral("data/pix"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        user.fileAnswer = picture(dir.file(QStringLiteral("a/par.png")), Qt::red);
        const QString firstFolder = LastFolders::folder(LastFolders::Kind::Picture);
        QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
        QCOMPARE(user.fileRequests.at(0).title, QStringLiteral("Open a file."));
        QCOMPARE(user.fileRequests.at(0).filter, QStringLiteral("Images (*.png *.jpeg *.bmp *.jpg *.gif *.webp)"));
        // The first request proposes the remembered picture folder.
        QCOMPARE(user.fileRequests.at(0).proposedPath, firstFolder);
        QCOMPARE(dialog.getPixName(), dialog.pixFolder + QStringLiteral("/par.png"));
        QCOMPARE(dialog.label_7->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));

        // Another picture of the same name shows itself, not the one kept before.
        user.fileAnswer = picture(dir.file(QStringLiteral("b/par.png")), Qt::blue);
        QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
        QCOMPARE(user.fileRequests.at(1).proposedPath, dir.file(QStringLiteral("a")));   // where the last one came from
        // A second par.png is stored as par-2.png, so the earlier copy is kept.
        QCOMPARE(dialog.getPixName(), dialog.pixFolder + QStringLiteral("/par-2.png"));
        QCOMPARE(dialog.label_7->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
        QVERIFY(user.boxes.isEmpty());

        user.fileAnswer = dir.file(QStringLiteral("notes.png"));
        writeFile(user.fileAnswer, "not a picture");
        QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
        // A file that is not an image gives the load error.
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Failed to load image into QLabel.")});

        user.boxes.clear();
        // An empty answer, as when the file dialog is cancelled, gives the open error with a
        // "Warning!" title.
        user.fileAnswer.clear();
        QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Failed to open the image file!")});
        QCOMPARE(user.boxes.at(0).title, QStringLiteral("Warning!"));

        dialog.resetDialog(rules);
        // A reset clears the picture name.
        QVERIFY(dialog.getPixName().isEmpty());
    }
};

QTEST_MAIN(TestAddFixtureDialog)
#include "tst_addfixturedialog.moc"
