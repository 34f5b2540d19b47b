/*
 * Serves fixed HTTPS answers by path to tests on the local address, using a certificate and key
 * read from the test data directory. Each accepted socket collects its bytes in a buffer until the
 * request headers end, and answer() then records the path and looks up its route. A route either
 * gets a full reply followed by a disconnect, or is kept in the held list, either silent or after
 * part of its body. Those held sockets stay open until release() finishes them or close() aborts
 * them.
 */
#include "httpstestserver.h"

#include "downloadserver.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>

namespace {

QByteArray readFile(const QString &name)
{
    QFile file(QStringLiteral(LUMETRA_HTTPS_TEST_DATA "/") + name);
    // A missing file yields an empty array, which leaves the certificate null, so listen() then
    // refuses.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

HttpsTestServer::HttpsTestServer(const QString &certificateName)
    : cert(readFile(certificateName + QStringLiteral(".crt")), QSsl::Pem)
{
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(cert);
    ssl.setPrivateKey(QSslKey(readFile(certificateName + QStringLiteral(".key")), QSsl::Rsa, QSsl::Pem));
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
    server.setSslConfiguration(ssl);
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this] { accept(); });
}

HttpsTestServer::~HttpsTestServer()
{
    close();
}

bool HttpsTestServer::listen()
{
    // With no port given, the system picks a free one, which port() reports afterwards.
    return !cert.isNull() && server.listen(QHostAddress::LocalHost);
}

void HttpsTestServer::close()
{
    server.close();
    // The QPointer goes null once a socket that disconnected has been deleted, so such entries are
    // skipped.
    for (const Held &h : held) {
        if (h.socket)
            h.socket->abort();
    }
    held.clear();
}

void HttpsTestServer::release()
{
    for (const Held &h : held) {
        // Only still-connected sockets get their rest; the list is cleared either way, so a second
        // release() does nothing.
        if (h.socket && h.socket->state() == QAbstractSocket::ConnectedState) {
            h.socket->write(h.rest);
            h.socket->disconnectFromHost();
        }
    }
    held.clear();
}

quint16 HttpsTestServer::port() const
{
    return server.serverPort();
}

QSslCertificate HttpsTestServer::certificate() const
{
    return cert;
}

void HttpsTestServer::useForDownloads() const
{
    const QList<QSslCertificate> ca = QSslCertificate::fromData(readFile(QStringLiteral("ca.crt")), QSsl::Pem);
    // The served certificate comes first, followed by the CA, so certificates the CA issued are
    // also trusted.
    DownloadServer::setTestServer(QStringLiteral("127.0.0.1"), port(), QList<QSslCertificate>{cert} + ca);
}

void HttpsTestServer::accept()
{
    while (server.hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(server.nextPendingConnection());
        if (!socket)
            continue;
        // Each socket gets its own heap buffer, freed when the socket is destroyed, for instance
        // by deleteLater after a disconnect.
        auto *buffer = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            // A blank line ends the headers; any request body is ignored, and clearing lets a
            // later request on the same line start fresh.
            if (buffer->contains("\r\n\r\n")) {
                answer(socket, *buffer);
                buffer->clear();
            }
        });
    }
}

void HttpsTestServer::answer(QSslSocket *socket, const QByteArray &request)
{
    // "GET /f.txt HTTP/1.1" splits into three words, so the path is "/f.txt"; a line without a
    // space gives an empty path.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromUtf8(words.at(1)) : QString();
    requests << path;
    const Route route = routes.value(path, Route{QByteArrayLiteral("not found"), 404});
    if (route.silent) {
        // Nothing is written, and the empty rest means release() only disconnects.
        held << Held{socket, QByteArray()};
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status)
                      + (route.status == 200 ? " OK" : " Error") + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    if (!route.withoutLength)
        head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // A 10-byte body with holdAfter 4 sends 4 bytes now and 6 on release(); a holdAfter past the
    // end sends everything and holds nothing.
    if (route.holdAfter >= 0) {
        socket->write(route.body.left(route.holdAfter));
        socket->flush();
        held << Held{socket, route.body.mid(route.holdAfter)};
        return;
    }
    socket->write(route.body);
    // Together with the "Connection: close" header, this marks where the body ends when no length
    // is sent.
    socket->disconnectFromHost();
}
