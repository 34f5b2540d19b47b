/*
 * Tests for DeviceSession driven through FakeView, a DeviceSessionView that records flags, a
 * forget count and a log instead of drawing. Each case builds the session over two empty
 * QStandardItemModels, an EditHistory on them and nullptr. It then checks that the session starts
 * with the link closed, shows an arriving table before its success message and signal, and refuses
 * read, set and compare while unlinked.
 */
#include "bk_tim_dialog.h"
#include "devicesession.h"
#include "devicesessionview.h"
#include "edithistory.h"
#include "ruletable.h"
#include "testsupport.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QWidget>

namespace {

// The session's window, reduced to what it is asked and told.
class FakeView : public DeviceSessionView
{
public:
    QWidget *sessionWindow() override { return &window; }
    QComboBox *deviceChooser() override { return &devices; }
    void showLinkOpen(bool open) override { linkOpen = open; }
    void enableExchanges(bool enabled) override { exchangesEnabled = enabled; }
    bool maybeKeepUnsavedChanges() override { return keepGoing; }
    void forgetAliases() override { ++aliasesForgotten; }
    void showBoxTable(const QList<QByteArray> &records) override
    {
        log << QStringLiteral("table of %1").arg(records.size());
    }
    QByteArray buildTableStream() override
    {
        log << QStringLiteral("stream built");
        return {};
    }

    QWidget window;
    QComboBox devices{&window};
    // linkOpen starts true, so startsClosed sees false only if the session itself called
    // showLinkOpen(false).
    bool linkOpen = true;
    bool exchangesEnabled = true;
    bool keepGoing = true;
    int aliasesForgotten = 0;
    // One ordered log of view calls; the box answerer in tableIsShownBeforeItIsReported writes to
    // it too, so the order of table and message can be checked.
    QStringList log;
};

} // namespace

class TestDeviceSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsClosed();
    void tableIsShownBeforeItIsReported();
    void exchangesNeedTheLink_data();
    void exchangesNeedTheLink();
};

void TestDeviceSession::startsClosed()
{
    FakeView view;
    QStandardItemModel rules, remarks;
    EditHistory history(&rules, &remarks);
    DeviceSession session(&view, &rules, &remarks, &history, nullptr);
    QVERIFY(!view.linkOpen);
    QVERIFY(!session.isLinkConnected());
    QVERIFY(session.breakTimeDialog()->parent() == &view.window);
}

void TestDeviceSession::tableIsShownBeforeItIsReported()
{
    FakeView view;
    QStandardItemModel rules, remarks;
    EditHistory history(&rules, &remarks);
    DeviceSession session(&view, &rules, &remarks, &history, nullptr);
    QSignalSpy read(&session, &DeviceSession::tableRead);
    Messages::setBoxAnswerer([&view](const Messages::Box &box) {
        view.log << box.text;
        return 0;
    });
    // Five records of eight zero bytes must log "table of 5" before the message text; the answerer
    // is then cleared so later boxes no longer touch this view.
    session.tableArrived(QList<QByteArray>(5, QByteArray(8, '\0')));
    Messages::setBoxAnswerer({});
    QCOMPARE(view.log, (QStringList{"table of 5", "Read successfully!"}));
    QCOMPARE(read.size(), 1);
    // An unasked table (after a connection) keeps the aliases.
    QCOMPARE(view.aliasesForgotten, 0);
}

void TestDeviceSession::exchangesNeedTheLink_data()
{
    QTest::addColumn<int>("exchange");
    QTest::newRow("read") << 0;
    QTest::newRow("set") << 1;
    QTest::newRow("compare") << 2;
}

void TestDeviceSession::exchangesNeedTheLink()
{
    QFETCH(int, exchange);
    ScratchDir dir;
    FakeUser user;
    FakeView view;
    QStandardItemModel rules, remarks;
    EditHistory history(&rules, &remarks);
    DeviceSession session(&view, &rules, &remarks, &history, nullptr);
    // Rows 0, 1 and 2 pick read, set and compare; any other value falls to compare.
    switch (exchange) {
    case 0: session.read(); break;
    case 1: session.set(); break;
    default: session.compareWithBox(); break;
    }
    // The last recorded box is the refusal, and it must be parented to the view's window.
    const Messages::Box refusal = user.boxes.last();
    QCOMPARE(refusal.text, QStringLiteral("The device is not connected. Please connect the device first"));
    QCOMPARE(refusal.parent, &view.window);
    QVERIFY(view.log.isEmpty()); // no stream built, no table shown
}

QTEST_MAIN(TestDeviceSession)
#include "tst_devicesession.moc"
