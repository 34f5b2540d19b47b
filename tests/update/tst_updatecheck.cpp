// The update check and the disk-image download against a local HTTPS server.
#include "testsupport.h"
#include "downloadserver.h"
#include "httpstestserver.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "updatecheckdialog.h"
#include "widget.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString InfoPath = QStringLiteral("/download/Product/Lumetra/Update/Lumetra_UpdateMac.txt");
const QString ImagePath = QStringLiteral("/download/Product/Lumetra/Update/Lumetra_V3.1.0.dmg");
const QByteArray MinorRelease = "Lumetra_V3.1.0\nUpdate content:\n  Faster reads\n";

using Kind = UpdateCheckDialog::Kind;

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void outcome_data();
    void outcome();
    void unreachable_data();
    void unreachable();
    void timeOut();
    void menuItemRunsTheCheck();
    void download();
    void badDownload_data();
    void badDownload();
    void cancelDownload_data();
    void cancelDownload();
    void saveDialogCancelledKeepsTheOffer();
    void progressWithoutTotal();
    void certificateForAnotherHost_data();
    void certificateForAnotherHost();

private:
    // Runs one check to its outcome; the dialog stays for an offer and goes otherwise.
    QPointer<UpdateCheckDialog> check(Kind kind);
    // Offers 3.1.0 on request and presses "Download", saving to `path`.
    QPointer<UpdateCheckDialog> startDownload(const QString &path);

    // Each fixture object is created fresh in init() and reset in cleanup(), so no test sees
    // files, answers or routes left by another.
    std::unique_ptr<ScratchDir> dir;
    std::unique_ptr<FakeUser> user;
    std::unique_ptr<HttpsTestServer> server;
    std::unique_ptr<QWidget> window;
};

void TestUpdateCheck::init()
{
    dir = std::make_unique<ScratchDir>();
    user = std::make_unique<FakeUser>();
    server = std::make_unique<HttpsTestServer>();
    QVERIFY(server->listen());
    server->useForDownloads();
    // The timeout is a static setting, so it is put back to TimeoutMs before every test; otherwise
    // the 300 ms set in timeOut() would carry into the tests that run after it.
    DownloadServer::setTimeoutForTests(DownloadServer::TimeoutMs);
    // Dialogs are created with this window as parent, so resetting it in cleanup() also removes
    // any dialog a test left open.
    window = std::make_unique<QWidget>();
}

void TestUpdateCheck::cleanup()
{
    // The window goes first, so its child dialogs are gone before the server and the user they
    // talk to are destroyed.
    window.reset();
    server.reset();
    user.reset();
    dir.reset();
}

// Check dialogs always report the current version as 3.0.0; the outcome rows and the offer texts
// depend on that value.
QPointer<UpdateCheckDialog> TestUpdateCheck::check(Kind kind)
{
    auto *dialog = new UpdateCheckDialog(kind, QStringLiteral("3.0.0"), window.get());
    QSignalSpy ended(dialog, &UpdateCheckDialog::checkEnded);
    QPointer<UpdateCheckDialog> guard(dialog);
    // The spy and the guard must exist before start(), so that a checkEnded emitted during the
    // call, or a dialog deleted during it, is not missed.
    dialog->start();
    // An offer shows the dialog; every other outcome ends the check.
    [&] { QTRY_VERIFY(ended.count() == 1 || (guard && guard->isVisible())); }();
    // The wait sits in a lambda because QTRY_VERIFY returns with no value when it fails. A failed
    // wait is still recorded, and the caller gets the guard, which is null once the dialog has
    // deleted itself.
    return guard;
}

void TestUpdateCheck::outcome_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("offer");     // label text of the offer, empty when none
    QTest::addColumn<QStringList>("boxes"); // texts of the boxes shown

    // The content's leading spaces are dropped: "  Faster reads" in MinorRelease becomes "Faster
    // reads" here.
    const QString minorOffer = QStringLiteral(
        "The current version is: V3.0.0\nA new version is available: Lumetra_V3.1.0\n\nUpdate Content:\nFaster reads\n");
    const QStringList upToDate{QStringLiteral("Your software is already up to date.\nCurrent version: V3.0.0")};
    const QStringList noVersion{QStringLiteral("The update information holds no version. Please try again later.")};
    QTest::newRow("minor release, on request") << MinorRelease << Kind::Request << minorOffer << QStringList();
    QTest::newRow("minor release, at start-up") << MinorRelease << Kind::Startup << QString() << QStringList();
    // 4.0 against 3.0.0 raises the first number, so it is offered even at start-up. The file has
    // no content, so the label ends right after "Update Content:\n".
    QTest::newRow("major release, at start-up")
        << QByteArray("Lumetra_V4.0") << Kind::Startup
        << QStringLiteral("The current version is: V3.0.0\nA new version is available: Lumetra_V4.0\n\nUpdate Content:\n")
        << QStringList();
    // "3.0" compares equal to "3.0.0" because a missing part counts as 0, so the request ends with
    // the up-to-date box.
    QTest::newRow("same version, on request") << QByteArray("Lumetra_V3.0\n") << Kind::Request << QString() << upToDate;
    // The first line is empty, so the version on the second line is not found. The request then
    // shows a box, and at start-up the check ends silently.
    QTest::newRow("no version, on request") << QByteArray("\nLumetra_V3.1.0\n") << Kind::Request << QString() << noVersion;
    QTest::newRow("no version, at start-up") << QByteArray("\nLumetra_V3.1.0\n") << Kind::Startup << QString() << QStringList();
}

void TestUpdateCheck::outcome()
{
    QFETCH(QByteArray, file);
    QFETCH(Kind, kind);
    QFETCH(QString, offer);
    server->serve(InfoPath, file);
    const QPointer<UpdateCheckDialog> dialog = check(kind);
    // Every row fetches the information file exactly once and nothing else; no image download
    // starts during a check.
    QCOMPARE(server->requests, QStringList{InfoPath});
    QTEST(user->texts(), "boxes");
    if (offer.isEmpty()) {
        // Without an offer the dialog is expected to delete itself; QTRY_VERIFY polls until the
        // guard reads null.
        QTRY_VERIFY(!dialog);
        return;
    }
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Update Available"));
    QCOMPARE(dialog->label->text(), offer);
    QVERIFY(dialog->downloadButton->isEnabled());
    // The progress bar stays hidden until a download starts; cancelDownload() checks that it shows
    // then.
    QVERIFY(!dialog->progressBar->isVisible());
}

void TestUpdateCheck::unreachable_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("boxes");
    QTest::newRow("on request: told") << Kind::Request << 1;
    QTest::newRow("at start-up: silent") << Kind::Startup << 0;
}

void TestUpdateCheck::unreachable()
{
    QFETCH(Kind, kind);
    // With the server closed, the request cannot connect. The check must still end, with one box
    // on request and no box at start-up.
    server->close();
    const QPointer<UpdateCheckDialog> dialog = check(kind);
    QTEST(int(user->boxes.size()), "boxes");
    if (!user->boxes.isEmpty()) {
        QCOMPARE(user->boxes.first().title, QStringLiteral("Version Check"));
        QVERIFY(user->boxes.first().text.startsWith(QStringLiteral("The update information could not be downloaded:\n")));
    }
    QTRY_VERIFY(!dialog);
}

void TestUpdateCheck::timeOut()
{
    // The 300 ms set here is what the expected text reports as "0.3 seconds".
    DownloadServer::setTimeoutForTests(300);
    HttpsTestServer::Route silent;
    silent.silent = true;
    // The route accepts the request but is marked silent, so only the timeout can end the check.
    server->serve(InfoPath, silent);
    check(Kind::Request);
    QCOMPARE(user->texts(), QStringList{QStringLiteral("The update information could not be downloaded:\n"
                                                       "The server did not answer within 0.3 seconds.")});
}

void TestUpdateCheck::menuItemRunsTheCheck()
{
    server->serve(InfoPath, QByteArray("Lumetra_V3.0.0"));
    Widget main;
    // The start-up check waits for the window's first frame.
    main.show();
    // The show() above has to come first, so that both the start-up check and the menu's check run
    // and the server sees two requests.
    main.menuWindow->findChild<QAction *>(QStringLiteral("actionCheck_for_Update"))->trigger();
    // Both the start-up check and the requested one ask; only the requested one answers.
    QTRY_COMPARE(user->texts(), QStringList{QStringLiteral("Your software is already up to date.\nCurrent version: V3.0.0")});
    QTRY_COMPARE(server->requests.size(), 2);
    // Widget::compareVersions also compares part by part as numbers: in the second part 10 beats
    // 9, so the result is 1.
    QCOMPARE(Widget::compareVersions(QStringLiteral("3.10.0"), QStringLiteral("3.9.9")), 1);
}

// The helper returns the null guard without clicking when no offer appeared. An empty path makes
// the save prompt answer with nothing, which saveDialogCancelledKeepsTheOffer() uses.
QPointer<UpdateCheckDialog> TestUpdateCheck::startDownload(const QString &path)
{
    server->serve(InfoPath, MinorRelease);
    QPointer<UpdateCheckDialog> dialog = check(Kind::Request);
    if (!dialog)
        return dialog;
    user->fileAnswer = path;
    dialog->downloadButton->click();
    return dialog;
}

void TestUpdateCheck::download()
{
    QByteArray image(200000, '\0');
    // Byte i holds i % 251. Because 251 does not divide any power of two, a chunk written at a
    // shifted offset would not match the original.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i % 251);
    server->serve(ImagePath, image);
    const QString path = dir->file(QStringLiteral("update.dmg"));
    server->serve(InfoPath, MinorRelease);
    const QPointer<UpdateCheckDialog> dialog = check(Kind::Request);
    QVERIFY(dialog);
    QSignalSpy progress(dialog->progressBar, &QProgressBar::valueChanged);
    user->fileAnswer = path;
    dialog->downloadButton->click();
    QCOMPARE(user->fileRequests.size(), 1);
    QCOMPARE(user->fileRequests.first().title, QStringLiteral("Save DMG File"));
    QCOMPARE(user->fileRequests.first().filter, QStringLiteral("DMG Files (*.dmg)"));
    // The proposed file name comes from the offered version, 3.1.0, and matches the last part of
    // ImagePath.
    QVERIFY(user->fileRequests.first().proposedPath.endsWith(QStringLiteral("/Lumetra_V3.1.0.dmg")));
    // The save dialog and its questions stand in front of the offer, which stays on top.
    QCOMPARE(user->fileRequests.first().parent, dialog.data());
    QTRY_VERIFY(!dialog);
    QCOMPARE(user->texts(), QStringList{QStringLiteral("Download complete. Please open the new version from the "
                                                       "location you selected:\n")
                                        + QDir::toNativeSeparators(path)});
    QCOMPARE(readAll(path), image);
    QVERIFY(!progress.isEmpty());
    // The last value the bar took must be 100, so the bar reaches 100 by the end of a successful
    // download.
    QCOMPARE(progress.last().first().toInt(), 100);
}

void TestUpdateCheck::badDownload_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << 200 << QByteArray() << QStringLiteral("The server sent an empty file. Nothing was saved.");
    // A 404 must still report a failure, even though the server sends a body.
    QTest::newRow("failed") << 404 << QByteArray("missing") << QStringLiteral("The download failed:\n");
}

void TestUpdateCheck::badDownload()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    // The route is built from the body and the HTTP status, in that order.
    HttpsTestServer::Route route{body, status};
    server->serve(ImagePath, route);
    const QString path = dir->file(QStringLiteral("update.dmg"));
    const QPointer<UpdateCheckDialog> dialog = startDownload(path);
    QTRY_VERIFY(!dialog);
    QCOMPARE(user->boxes.size(), 1);
    QVERIFY(user->boxes.first().text.startsWith(text));
    // Nothing is left behind, neither the file nor a temporary one.
    // No image and no part of one; the settings file keeps the folder chosen.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("config.ini")});
}

void TestUpdateCheck::cancelDownload_data()
{
    QTest::addColumn<bool>("byCloseButton");
    QTest::newRow("Cancel") << false;
    QTest::newRow("closing the dialog") << true;
}

void TestUpdateCheck::cancelDownload()
{
    QFETCH(bool, byCloseButton);
    // The server holds after 50000 of the 100000 bytes, so the download is still running when it
    // is cancelled.
    HttpsTestServer::Route route{QByteArray(100000, 'x')};
    route.holdAfter = 50000;
    server->serve(ImagePath, route);
    const QPointer<UpdateCheckDialog> dialog = startDownload(dir->file(QStringLiteral("update.dmg")));
    QVERIFY(dialog);
    // The bar and the label are checked only after the image request has arrived, so that the
    // download has started.
    QTRY_VERIFY(server->requests.contains(ImagePath));
    QVERIFY(dialog->progressBar->isVisible());
    QCOMPARE(dialog->label->text(), QStringLiteral("Downloading update, please wait..."));
    QVERIFY(!dialog->downloadButton->isEnabled());
    if (byCloseButton)
        dialog->close();
    else
        dialog->cancelButton->click();
    QTRY_VERIFY(!dialog);
    // Cancelling shows no box, unlike a failed or an empty download.
    QCOMPARE(user->boxes.size(), 0);
    // No image and no part of one; the settings file keeps the folder chosen.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("config.ini")});
}

void TestUpdateCheck::saveDialogCancelledKeepsTheOffer()
{
    // The empty path means the save prompt gave no file. The offer must stay usable, and no image
    // request may follow.
    const QPointer<UpdateCheckDialog> dialog = startDownload(QString());
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->downloadButton->isEnabled());
    QCOMPARE(server->requests, QStringList{InfoPath});
}

void TestUpdateCheck::progressWithoutTotal()
{
    HttpsTestServer::Route route{QByteArray(100000, 'x')};
    route.holdAfter = 50000;
    // With no length sent, the bar cannot show a percentage. After the first 50000 bytes it must
    // show that amount, formatted by the locale with one decimal, followed by " received".
    route.withoutLength = true;
    server->serve(ImagePath, route);
    const QString path = dir->file(QStringLiteral("update.dmg"));
    const QPointer<UpdateCheckDialog> dialog = startDownload(path);
    QVERIFY(dialog);
    // Without a total from the server the bar tells the amount that came.
    QTRY_COMPARE(dialog ? dialog->progressBar->text() : QString(),
                 QLocale().formattedDataSize(50000, 1) + QStringLiteral(" received"));
    // Releasing the held route sends the remaining 50000 bytes; the full file must then be on
    // disk.
    server->release();
    QTRY_VERIFY(!dialog);
    QCOMPARE(readAll(path), QByteArray(100000, 'x'));
}

void TestUpdateCheck::certificateForAnotherHost_data()
{
    QTest::addColumn<QString>("certificate");
    // The toolkit would take the common name, although alternative names are there.
    QTest::newRow("only the common name names the host") << QStringLiteral("wrong_san");
    QTest::newRow("nothing names the host") << QStringLiteral("wrong_host");
}

void TestUpdateCheck::certificateForAnotherHost()
{
    QFETCH(QString, certificate);
    // Assigning here destroys the server from init(). The new one must listen and take the
    // download routes again.
    server = std::make_unique<HttpsTestServer>(certificate);
    QVERIFY(server->listen());
    server->useForDownloads();
    server->serve(InfoPath, MinorRelease);
    const QPointer<UpdateCheckDialog> dialog = check(Kind::Request);
    // The dialog must close on the refused handshake, with the error shown in a single box.
    QTRY_VERIFY(!dialog);
    // Refused as the toolkit refuses any certificate that does not name the host.
    QCOMPARE(user->texts(), QStringList{QStringLiteral("The update information could not be downloaded:\n"
                                                       "SSL handshake failed: The host name did not match any "
                                                       "of the valid hosts for this certificate")});
}

// QTEST_MAIN supplies the application object that the dialogs and widgets need.
QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
