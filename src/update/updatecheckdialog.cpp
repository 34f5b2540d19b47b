/*
 * Fetches the update-information file, decides from its version whether to offer anything, and
 * only then shows itself; Download streams the disk image into a QSaveFile at a place the user
 * picks. Control runs start, infoFinished, then either fail or the offer, then downloadClicked,
 * writeArrived on each arrival, and downloadFinished. Every path ends in end(), which closes the
 * dialog, emits checkEnded and deletes it. The members download, target, received and the flags
 * canceledByUser, writeFailed and ended carry state between these steps, so the dialog must not be
 * used after checkEnded.
 */
#include "updatecheckdialog.h"

#include "downloadprogress.h"
#include "downloadserver.h"
#include "messages.h"
#include "updateinfo.h"

#include <QDebug>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Both the information file and the disk image are fetched below this folder, so the image's path
// is this plus diskImageName.
const QString UpdateFolder = QStringLiteral("/download/Product/Lumetra/Update/");
const QString CheckTitle = QStringLiteral("Version Check");

} // namespace

UpdateCheckDialog::UpdateCheckDialog(Kind kind, const QString &currentVersion, QWidget *parent)
    : QDialog(parent), kind(kind), currentVersion(currentVersion)
{
    setWindowTitle(QStringLiteral("Checking Update..."));
    setWindowFlags((windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
    setWindowModality(Qt::ApplicationModal);
    resize(400, 200);

    auto *layout = new QVBoxLayout(this);
    label = new QLabel(QStringLiteral("Checking update information..."), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    // Hidden until downloadClicked starts a transfer.
    progressBar->hide();
    layout->addWidget(progressBar);
    auto *buttons = new QHBoxLayout;
    downloadButton = new QPushButton(QStringLiteral("Download"), this);
    // Enabled only by infoFinished once a newer version is found; disabled again while downloading
    // and by fail.
    downloadButton->setEnabled(false);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(downloadButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    // Goes through the overridden reject, so a running download is aborted instead of the dialog
    // closing under it.
    connect(cancelButton, &QPushButton::clicked, this, &UpdateCheckDialog::reject);
    connect(downloadButton, &QPushButton::clicked, this, &UpdateCheckDialog::downloadClicked);
}

UpdateCheckDialog::~UpdateCheckDialog() = default;

void UpdateCheckDialog::start()
{
    // Parented to the dialog and freed with it; the reply is not kept here but handed to
    // infoFinished by the manager's finished signal.
    infoManager = new QNetworkAccessManager(this);
    connect(infoManager, &QNetworkAccessManager::finished, this, &UpdateCheckDialog::infoFinished);
    DownloadServer::get(infoManager, UpdateFolder + QStringLiteral("Lumetra_UpdateMac.txt"));
}

void UpdateCheckDialog::infoFinished(QNetworkReply *reply)
{
    // Freed only on return to the event loop, so it can still be read below.
    reply->deleteLater();
    // Empty only for a reply without error whose certificate names the host, so a certificate
    // refusal also lands in the failure branch.
    const QString error = DownloadServer::errorText(reply);
    if (!error.isEmpty()) {
        label->setText(QStringLiteral("Update file download failed: ") + error);
        fail(QStringLiteral("The update information could not be downloaded:\n%1").arg(error));
        return;
    }
    // The small file is read whole; parse gives nothing unless the text starts with a version
    // token.
    const auto release = UpdateInfo::parse(QString::fromUtf8(reply->readAll()));
    if (!release) {
        label->setText(QStringLiteral("Update check finished, but no version info found."));
        fail(QStringLiteral("The update information holds no version. Please try again later."));
        return;
    }
    qDebug() << "Latest Version:" << release->token;
    newVersion = release->version;
    bool newer = false;
    // At start-up only the major numbers count: current 3.1.0 and latest 3.9.0 give no offer here,
    // but one on request.
    if (kind == Kind::Startup) {
        qDebug() << "currentMajorVersion =" << UpdateInfo::majorVersion(currentVersion)
                 << ", newMajorVersion =" << UpdateInfo::majorVersion(newVersion);
        newer = UpdateInfo::newerAtStartup(currentVersion, newVersion);
    } else {
        newer = UpdateInfo::newerOnRequest(currentVersion, newVersion);
    }
    if (!newer) {
        // The dialog is closed before the message, so the box does not sit behind a window that
        // stays on top.
        end(false);
        if (kind == Kind::Request)
            Messages::information(CheckTitle, QStringLiteral("Your software is already up to date.\nCurrent version: V%1")
                                                  .arg(currentVersion));
        return;
    }
    // The dialog becomes visible only here; every other outcome of the check ends it unseen.
    show();
    raise();
    activateWindow();
    setWindowTitle(QStringLiteral("Update Available"));
    label->setText(QStringLiteral("The current version is: V%1\nA new version is available: %2\n\nUpdate Content:\n%3")
                       .arg(currentVersion, release->token, release->content));
    downloadButton->setEnabled(true);
}

void UpdateCheckDialog::fail(const QString &text)
{
    // No download can start from a check that failed.
    downloadButton->setEnabled(false);
    // The start-up check stays silent when the server cannot help; a requested one says so.
    if (kind == Kind::Request)
        Messages::warning(CheckTitle, text);
    end(false);
}

void UpdateCheckDialog::downloadClicked()
{
    // A transfer already in flight is not started twice.
    if (download)
        return;
    const QString fileName = UpdateInfo::diskImageName(newVersion);
    // In front of this dialog, which stays on top of every window without a parent.
    const QString path = Messages::saveFileName(LastFolders::Kind::Download, QStringLiteral("Save DMG File"),
                                                QStringLiteral("DMG Files (*.dmg)"), fileName, this);
    if (path.isEmpty()) {
        qDebug() << "User canceled save location selection.";
        return;
    }
    // Writes go to a temporary file; the chosen path is replaced only by commit, so a failed or
    // canceled download leaves a file already there untouched.
    target = new QSaveFile(path, this);
    if (!target->open(QIODevice::WriteOnly)) {
        qDebug() << "Failed to open file for writing at:" << path;
        // Ended before the warning, like the other failures, so the box is not hidden behind this
        // dialog.
        end(false);
        Messages::warning(QStringLiteral("Download Failed"),
                          QStringLiteral("The file could not be written:\n%1\nNothing was downloaded.").arg(path));
        return;
    }
    label->setText(QStringLiteral("Downloading update, please wait..."));
    progressBar->setValue(0);
    progressBar->show();
    downloadButton->setEnabled(false);

    downloadManager = new QNetworkAccessManager(this);
    const QString urlPath = UpdateFolder + fileName;
    qDebug() << "DMG URL:" << DownloadServer::url(urlPath).toString();
    download = DownloadServer::get(downloadManager, urlPath);
    // Every arrival is written at once, so received and the progress bar follow the transfer.
    connect(download, &QNetworkReply::readyRead, this, [this] { writeArrived(download); });
    connect(download, &QNetworkReply::finished, this, &UpdateCheckDialog::downloadFinished);
}

void UpdateCheckDialog::writeArrived(QNetworkReply *reply)
{
    // Written as it arrives, so a large image is never held in memory whole.
    const QByteArray bytes = reply->readAll();
    // After the first short or failed write no more is written, but the bytes are still read out
    // and counted; downloadFinished then refuses to commit.
    if (!writeFailed && target->write(bytes) != bytes.size())
        writeFailed = true;
    // An empty read, as at the final call from downloadFinished, leaves the progress as it was.
    if (bytes.isEmpty())
        return;
    // Told on every arrival: the toolkit's own progress reports are held back while the
    // bytes come slowly, and give no total when the server sends none.
    received += bytes.size();
    // From Content-Length, -1 when absent: 5 MB received of 20 MB gives 25 %, without a total the
    // bar shows the amount received.
    const qint64 total = DownloadServer::expectedSize(reply);
    DownloadProgress::show(progressBar, received, total);
    if (total > 0)
        qDebug() << "Download Progress:" << progressBar->value() << "%";
}

void UpdateCheckDialog::downloadFinished()
{
    QNetworkReply *reply = download;
    // Cleared first, so reject no longer finds a running download to abort.
    download = nullptr;
    reply->deleteLater();
    // The abort from reject lands here: the temporary file is dropped and nothing is reported.
    if (canceledByUser) {
        qDebug() << "Download canceled by user.";
        target->cancelWriting();
        end(false);
        return;
    }
    const QString error = DownloadServer::errorText(reply);
    if (!error.isEmpty()) {
        qDebug() << "DMG download failed:" << error;
        downloadFailed(QStringLiteral("The download failed:\n%1\nNothing was saved.").arg(error));
        return;
    }
    // Takes any bytes that came after the last readyRead before the size is checked.
    writeArrived(reply);
    // Only a complete, non-empty image replaces the file at the chosen place.
    if (target->size() == 0) {
        qDebug() << "Downloaded DMG is empty!";
        downloadFailed(QStringLiteral("The server sent an empty file. Nothing was saved."));
        return;
    }
    // writeFailed is tested first, so commit is not tried after a bad write; commit moves the
    // temporary file onto the chosen path.
    if (writeFailed || !target->commit()) {
        qDebug() << "Failed to open file for writing at:" << target->fileName();
        downloadFailed(QStringLiteral("The file could not be written:\n%1\nNothing was saved.").arg(target->fileName()));
        return;
    }
    end(true);
    Messages::information(QStringLiteral("Download Complete"),
                          QStringLiteral("Download complete. Please open the new version from the location you selected:\n%1")
                              .arg(QDir::toNativeSeparators(target->fileName())));
}

void UpdateCheckDialog::downloadFailed(const QString &text)
{
    // Drops the temporary file, so the chosen path keeps whatever it held.
    target->cancelWriting();
    end(false);
    Messages::warning(QStringLiteral("Download Failed"), text);
}

void UpdateCheckDialog::reject()
{
    // A running download is only aborted here; the dialog stays until downloadFinished sees
    // canceledByUser and ends it.
    if (download && download->isRunning()) {
        qDebug() << "User requested cancel: aborting download.";
        canceledByUser = true;
        download->abort();
        return;
    }
    end(false);
}

void UpdateCheckDialog::end(bool accepted)
{
    // However many paths reach here, checkEnded is emitted and the deletion scheduled once.
    if (ended)
        return;
    ended = true;
    if (accepted)
        QDialog::accept();
    else
        QDialog::reject();
    Q_EMIT checkEnded();
    // The dialog deletes itself on return to the event loop; callers must drop their pointer at
    // checkEnded.
    deleteLater();
}
