#include "downloadserver.h"

#include <QSslConfiguration>
#include <QSslSocket>

namespace DownloadServer {

namespace {

struct Server
{
    QString host = QStringLiteral(LUMETRA_DOWNLOAD_HOST);
    int port = -1;
    QList<QSslCertificate> trusted;
    int timeoutMs = TimeoutMs;
};

Server &server()
{
    static Server s;
    return s;
}

} // namespace

QUrl url(const QString &path)
{
    QUrl u;
    u.setScheme(QStringLiteral("https"));
    u.setHost(server().host);
    u.setPort(server().port);
    u.setPath(path);
    return u;
}

QNetworkRequest request(const QString &path)
{
    QNetworkRequest r(url(path));
    r.setTransferTimeout(server().timeoutMs);
    if (!server().trusted.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(server().trusted);
        r.setSslConfiguration(ssl);
    }
    return r;
}

bool sslSupported()
{
    return QSslSocket::supportsSsl();
}

QString sslVersion()
{
    return QSslSocket::sslLibraryBuildVersionString();
}

void setTestServer(const QString &host, quint16 port, const QList<QSslCertificate> &trusted)
{
    server().host = host;
    server().port = port;
    server().trusted = trusted;
}

void setTimeoutForTests(int ms)
{
    server().timeoutMs = ms;
}

} // namespace DownloadServer
