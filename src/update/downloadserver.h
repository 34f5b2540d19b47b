// The vendor's download server: where update files and images are fetched from, over HTTPS.
#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace DownloadServer {

// A request that moves no byte for this long is given up.
constexpr int TimeoutMs = 15000;

QUrl url(const QString &path);
// A GET for `path` with the time-out and the trusted certificates set.
QNetworkRequest request(const QString &path);

// Whether TLS connections can be made, and the TLS library it was built against.
bool sslSupported();
QString sslVersion();

// For tests only: requests go to host:port, and `trusted` certificates are accepted beside
// the system's. Verification stays on.
void setTestServer(const QString &host, quint16 port, const QList<QSslCertificate> &trusted);
void setTimeoutForTests(int ms);

} // namespace DownloadServer
