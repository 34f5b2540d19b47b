// One check of the download server for a newer Lumetra, and the download of its disk image.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QSaveFile;

class UpdateCheckDialog : public QDialog
{
    Q_OBJECT
public:
    // At start-up only a new major version is offered and nothing is said otherwise; on
    // request any newer version is offered and every outcome is told.
    enum class Kind { Startup, Request };

    UpdateCheckDialog(Kind kind, const QString &currentVersion, QWidget *parent);
    ~UpdateCheckDialog() override;

    // Sends the request for the update-information file; the dialog shows only for an offer.
    void start();

    QLabel *label = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *downloadButton = nullptr;
    QPushButton *cancelButton = nullptr;

Q_SIGNALS:
    // The check or the download is over, whatever the outcome.
    void checkEnded();

public Q_SLOTS:
    // Esc, the close button and "Cancel" all end here: a running download is aborted.
    void reject() override;

private:
    void infoFinished(QNetworkReply *reply);
    void downloadClicked();
    void writeArrived(QNetworkReply *reply);
    void downloadFinished();
    void fail(const QString &text);
    void downloadFailed(const QString &text);
    void end(bool accepted);

    Kind kind;
    QString currentVersion;
    QString newVersion;
    QNetworkAccessManager *infoManager = nullptr;
    QNetworkAccessManager *downloadManager = nullptr;
    QNetworkReply *download = nullptr;
    QSaveFile *target = nullptr;
    qint64 received = 0;
    bool canceledByUser = false;
    bool writeFailed = false;
    bool ended = false;
};
