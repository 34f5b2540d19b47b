// The vendor's download server: where update files and images are fetched from, over HTTPS.
#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace DownloadServer {

// A request that moves no byte for this long is given up.
constexpr int TimeoutMs = 15000;

QUrl url(const QString &path);
// `path` on the server the build names, also while tests point downloads elsewhere.
QUrl configuredUrl(const QString &path);
// A GET for `path` with the time-out and the trusted certificates set.
QNetworkRequest request(const QString &path);
// Sends that GET. The reply is refused, as any failed TLS handshake is, when the server's
// certificate does not name the host it was asked for.
QNetworkReply *get(QNetworkAccessManager *manager, const QString &path);
// Stops `reply` for a reason of our own; errorText then gives that reason.
void abort(QNetworkReply *reply, const QString &reason);
// The size of the body the server announced, or -1 when it did not say.
qint64 expectedSize(QNetworkReply *reply);
// Empty for a reply that succeeded; otherwise what went wrong, in words for the user.
QString errorText(QNetworkReply *reply);

// Whether `certificate` names `host`. A certificate with subject alternative names names
// only those (RFC 6125): its common name no longer counts. One without them is left to the
// toolkit's own check.
bool certificateNamesHost(const QSslCertificate &certificate, const QString &host);

// Whether TLS connections can be made, and the TLS library it was built against.
bool sslSupported();
QString sslVersion();

// For tests only: requests go to host:port, and `trusted` certificates are accepted beside
// the system's. Verification stays on.
void setTestServer(const QString &host, quint16 port, const QList<QSslCertificate> &trusted);
void setTimeoutForTests(int ms);

} // namespace DownloadServer
