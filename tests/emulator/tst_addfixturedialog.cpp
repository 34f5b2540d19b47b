// The add-fixture dialog with real clicks: channel lists, colour selectors, "Ok" and "Cancel"
// against the registry, and pictures copied into the pix folder.
#include "../app/testsupport.h"

#include "addfixturedialog.h"
#include "globaldata.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <QTimer>
#include <QSignalSpy>

namespace {

using Rows = QList<QList<QString>>;

const Rows rules = {{"3", "1", "Front, left"}, {"5", "4-Back", "Stage: left: low"}, {"12", "2", ""}, {"20", "3", "r20"}};

void doubleClick(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    QVERIFY(item);
    emit list->itemDoubleClicked(item);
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
        texts << (row ? row->findChild<QLabel *>()->text() : QString());
    }
    return texts;
}

void clickX(const AddFixtureDialog &dialog, int row)
{
    QWidget *widget = dialog.selectedChannelsList->itemWidget(dialog.selectedChannelsList->item(row));
    QVERIFY(widget);
    QTest::mouseClick(widget->findChild<QPushButton *>(), Qt::LeftButton);
}

QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

QStringList usedSNs()
{
    QStringList list = GlobalData::instance().getPermanentlyUsedSNs().values();
    list.sort();
    return list;
}

QString picture(const QString &path, QColor colour)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(colour);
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
        QCOMPARE(dialog.availableChannelsList->item(1)->text(), QStringLiteral("SN: 5, DMX CH: 4, Remark: Stage: left: low"));

        doubleClick(dialog.availableChannelsList, 3);   // SN 20
        doubleClick(dialog.availableChannelsList, 0);   // SN 3
        doubleClick(dialog.availableChannelsList, 1);   // SN 12 goes between them
        QCOMPARE(selectedTexts(dialog), (QStringList{"SN: 3, DMX CH: 1, Remark: Front, left",
                                                     "SN: 12, DMX CH: 2, Remark: ", "SN: 20, DMX CH: 3, Remark: r20"}));
        QCOMPARE(dialog.availableChannelsList->count(), 1);

        dialog.redComboBox->setCurrentText(QStringLiteral("DMX CH: 2"));
        QCOMPARE(entries(dialog.greenComboBox), (QStringList{"", "DMX CH: 1", "DMX CH: 3"}));
        QCOMPARE(entries(dialog.redComboBox), (QStringList{"", "DMX CH: 1", "DMX CH: 2", "DMX CH: 3"}));

        clickX(dialog, 1);   // the row whose channel Red shows
        QCOMPARE(dialog.redComboBox->currentText(), QString());
        QCOMPARE(dialog.releasedSNs, QList<int>{12});
        QCOMPARE(dialog.availableChannelsList->item(0)->text(), QStringLiteral("SN: 5, DMX CH: 4, Remark: Stage: left: low"));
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
        QVERIFY(scrolled.wait());
        QCOMPARE(dialog.selectedChannelsList->count(), 0);
    }

    void okNeedsANameAndRegisters()
    {
        FakeUser user;
        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        doubleClick(dialog.availableChannelsList, 0);
        doubleClick(dialog.availableChannelsList, 0);
        dialog.greenComboBox->setCurrentText(QStringLiteral("DMX CH: 4"));
        QTest::mouseClick(dialog.pushButton, Qt::LeftButton);
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Please enter a fixture name.")});
        QCOMPARE(user.boxes.at(0).title, QStringLiteral("Error"));
        QVERIFY(dialog.isVisible());
        QVERIFY(GlobalData::instance().getAllLightFixtures().isEmpty());
        QVERIFY(usedSNs().isEmpty());

        QTest::keyClicks(dialog.fixtureNameLineEdit, QStringLiteral("Wash"));
        QTest::mouseClick(dialog.pushButton, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const LightFixture wash = GlobalData::instance().getLightFixture(QStringLiteral("Wash"));
        QCOMPARE(wash.channels.size(), 2);
        // Remarks with ", " and ": " come through whole.
        QCOMPARE(wash.channels.at(0).remark, QStringLiteral("Front, left"));
        QCOMPARE(wash.channels.at(1).remark, QStringLiteral("Stage: left: low"));
        QCOMPARE(wash.channels.at(1).dmxChannel, 4);
        QCOMPARE(wash.greenDmxChannel, 4);
        QCOMPARE(wash.redDmxChannel, -1);
        QCOMPARE(usedSNs(), (QStringList{"3", "5"}));
        QCOMPARE(dialog.getSelectedChannels().at(0).remark, QStringLiteral("Front, left"));
        QCOMPARE(dialog.getChannelBindings(), (QMap<QString, int>{{QStringLiteral("Green"), 4}}));

        // SNs in use are not offered to the next fixture.
        dialog.resetDialog(rules);
        QCOMPARE(dialog.availableChannelsList->count(), 2);
        QCOMPARE(rowOf(dialog.availableChannelsList, QStringLiteral("SN: 3, DMX CH: 1, Remark: Front, left")), -1);
    }

    void refusedNameRegistersNothing()
    {
        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        dialog.nameRefused = [](const QString &name) { return name == QLatin1String("Spot"); };
        doubleClick(dialog.availableChannelsList, 0);
        dialog.setFixtureName(QStringLiteral("Spot"));
        QTest::mouseClick(dialog.pushButton, Qt::LeftButton);
        QVERIFY(GlobalData::instance().getAllLightFixtures().isEmpty());
        QVERIFY(usedSNs().isEmpty());
        QVERIFY(dialog.getFixtureName().isEmpty());
        QCOMPARE(dialog.getSelectedChannels().size(), 1);   // the rest of the dialog stays
    }

    void aResetForgetsTheFormerUse()
    {
        GlobalData &registry = GlobalData::instance();
        LightFixture spot;
        spot.name = QStringLiteral("Spot");
        spot.channels = {{5, 4, QStringLiteral("Stage: left: low"), 0}};
        spot.redDmxChannel = 4;
        registry.addLightFixture(spot);
        registry.addPermanentlyUsedSN(QStringLiteral("5"));

        AddFixtureDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<ChannelInfo> channels{{QStringLiteral("5"), 4, QStringLiteral("Stage: left: low")}};
        dialog.resetDialog33(rules);
        dialog.saveInitialState(channels);
        dialog.setFixtureName(QStringLiteral("Spot"));
        dialog.setChannelBindings2(channels);
        QCOMPARE(dialog.redComboBox->currentText(), QStringLiteral("DMX CH: 4"));   // the registry's binding
        clickX(dialog, 0);
        QCOMPARE(dialog.releasedSNs, QList<int>{5});
        QTest::mouseClick(dialog.pushButton_2, Qt::LeftButton);   // Cancel the edit
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(usedSNs(), QStringList{"5"});

        // A new fixture afterwards neither releases Spot's SN nor restores Spot's channel.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        QVERIFY(dialog.initialChannels.isEmpty());
        doubleClick(dialog.availableChannelsList, 0);
        dialog.setFixtureName(QStringLiteral("Par"));
        QTest::mouseClick(dialog.pushButton, Qt::LeftButton);
        QCOMPARE(usedSNs(), (QStringList{"3", "5"}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resetDialog(rules);
        QTest::mouseClick(dialog.pushButton_2, Qt::LeftButton);
        QCOMPARE(dialog.availableChannelsList->count(), 0);
    }

    void selectImageKeepsPicturesApart()
    {
        ScratchDir dir;
        FakeUser user;
        QDir().mkpath(dir.file(QStringLiteral("a")));
        QDir().mkpath(dir.file(QStringLiteral("b")));
        AddFixtureDialog dialog;
        dialog.pixFolder = dir.file(QStringLiteral("data/pix"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        user.fileAnswer = picture(dir.file(QStringLiteral("a/par.png")), Qt::red);
        const QString firstFolder = LastFolders::folder(LastFolders::Kind::Picture);
        QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
        QCOMPARE(user.fileRequests.at(0).title, QStringLiteral("Open a file."));
        QCOMPARE(user.fileRequests.at(0).filter, QStringLiteral("Images (*.png *.jpeg *.bmp *.jpg *.gif *.webp)"));
        QCOMPARE(user.fileRequests.at(0).proposedPath, firstFolder);
        QCOMPARE(dialog.getPixName(), dialog.pixFolder + QStringLiteral("/par.png"));
        QCOMPARE(dialog.label_7->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));

        // Another picture of the same name shows itself, not the one kept before.
        user.fileAnswer = picture(dir.file(QStringLiteral("b/par.png")), Qt::blue);
        QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
        QCOMPARE(user.fileRequests.at(1).proposedPath, dir.file(QStringLiteral("a")));   // where the last one came from
        QCOMPARE(dialog.getPixName(), dialog.pixFolder + QStringLiteral("/par-2.png"));
        QCOMPARE(dialog.label_7->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
        QVERIFY(user.boxes.isEmpty());

        user.fileAnswer = dir.file(QStringLiteral("notes.png"));
        writeFile(user.fileAnswer, "not a picture");
        QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Failed to load image into QLabel.")});

        user.boxes.clear();
        user.fileAnswer.clear();
        QTest::mouseClick(dialog.pushButton_3, Qt::LeftButton);
        QCOMPARE(user.texts(), QStringList{QStringLiteral("Failed to open the image file!")});
        QCOMPARE(user.boxes.at(0).title, QStringLiteral("Warning!"));

        dialog.resetDialog(rules);
        QVERIFY(dialog.getPixName().isEmpty());
    }
};

QTEST_MAIN(TestAddFixtureDialog)
#include "tst_addfixturedialog.moc"
