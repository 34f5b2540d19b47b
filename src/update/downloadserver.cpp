#include "downloadserver.h"

#include "serveraddress.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

namespace DownloadServer {

namespace {

// Set on a reply stopped by abort(): the reason to report instead of the toolkit's
// "Operation canceled".
const char *const AbortReason = "lumetraAbortReason";

ServerAddress configured()
{
    // The build checked the configured value; a bad one would have failed there.
    return ServerAddress::parse(QStringLiteral(LUMETRA_DOWNLOAD_HOST)).value_or(ServerAddress{});
}

struct Server
{
    ServerAddress address = configured();
    QList<QSslCertificate> trusted;
    int timeoutMs = TimeoutMs;
};

Server &server()
{
    static Server s;
    return s;
}

// The words of a failed TLS handshake, as the toolkit reports one of its own.
QString hostMismatchText(const QSslCertificate &certificate)
{
    return QStringLiteral("SSL handshake failed: ") + QSslError(QSslError::HostNameMismatch, certificate).errorString();
}

// Empty when the reply's server certificate names the host asked for.
QString certificateRefusal(QNetworkReply *reply)
{
    if (reply->url().scheme() != QLatin1String("https"))
        return QString();
    const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
    if (peer.isNull() || certificateNamesHost(peer, reply->url().host()))
        return QString();
    return hostMismatchText(peer);
}

bool sameLabel(QStringView pattern, QStringView label)
{
    return pattern.compare(label, Qt::CaseInsensitive) == 0;
}

// A DNS name against a DNS-ID of the certificate: a "*" may stand for the whole left-most
// label only, and never for more than one label.
bool dnsNameMatches(QString pattern, QString host)
{
    if (pattern.endsWith(QLatin1Char('.')))
        pattern.chop(1);
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    const QStringList patternLabels = pattern.split(QLatin1Char('.'));
    const QStringList hostLabels = host.split(QLatin1Char('.'));
    if (patternLabels.size() != hostLabels.size() || pattern.isEmpty())
        return false;
    for (qsizetype i = 0; i < patternLabels.size(); ++i) {
        if (i == 0 && patternLabels.at(0) == QLatin1String("*") && patternLabels.size() > 2)
            continue;
        if (patternLabels.at(i).isEmpty() || !sameLabel(patternLabels.at(i), hostLabels.at(i)))
            return false;
    }
    return true;
}

} // namespace

QUrl url(const QString &path)
{
    return server().address.url(path);
}

QUrl configuredUrl(const QString &path)
{
    return configured().url(path);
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

QNetworkReply *get(QNetworkAccessManager *manager, const QString &path)
{
    QNetworkReply *reply = manager->get(request(path));
    // Stopped right after the handshake, before a byte of the body is taken. errorText
    // checks again at the end, for a reply that came over a connection already open.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply] {
        const QString refusal = certificateRefusal(reply);
        if (!refusal.isEmpty())
            abort(reply, refusal);
    });
    return reply;
}

void abort(QNetworkReply *reply, const QString &reason)
{
    if (!reply->property(AbortReason).isValid())
        reply->setProperty(AbortReason, reason);
    reply->abort();
}

qint64 expectedSize(QNetworkReply *reply)
{
    bool ok = false;
    const qint64 size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    return ok ? size : -1;
}

QString errorText(QNetworkReply *reply)
{
    const QVariant reason = reply->property(AbortReason);
    if (reason.isValid())
        return reason.toString();
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return certificateRefusal(reply);
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        // Every stop of our own carries its reason: this one is the transfer time-out.
        return QStringLiteral("The server did not answer within %1 seconds.").arg(server().timeoutMs / 1000.0);
    default:
        return reply->errorString();
    }
}

bool certificateNamesHost(const QSslCertificate &certificate, const QString &host)
{
    const auto names = certificate.subjectAlternativeNames();
    if (names.isEmpty())
        return true;
    const QHostAddress address(host);
    if (!address.isNull()) {
        // An address is matched against the certificate's addresses only.
        const auto addresses = names.equal_range(QSsl::IpAddressEntry);
        for (auto it = addresses.first; it != addresses.second; ++it) {
            if (QHostAddress(*it).isEqual(address, QHostAddress::StrictConversion))
                return true;
        }
        return false;
    }
    const QString aceHost = QString::fromLatin1(QUrl::toAce(host));
    const auto dnsNames = names.equal_range(QSsl::DnsEntry);
    for (auto it = dnsNames.first; it != dnsNames.second; ++it) {
        if (dnsNameMatches(*it, aceHost))
            return true;
    }
    return false;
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
    server().address = ServerAddress{host, port};
    server().trusted = trusted;
}

void setTimeoutForTests(int ms)
{
    server().timeoutMs = ms;
}

} // namespace DownloadServer
