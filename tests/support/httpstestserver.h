// A small HTTPS server on 127.0.0.1 for tests: serves fixed bodies by path with a certificate
// made for 127.0.0.1 (tests/data/https), which the code under test trusts through
// DownloadServer::setTestServer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>

class HttpsTestServer
{
public:
    struct Route
    {
        QByteArray body;
        int status = 200;
        // Sends the headers and only this many bytes of the body, then holds the line open.
        qsizetype holdAfter = -1;
        // Answers nothing at all.
        bool silent = false;
    };

    HttpsTestServer();
    ~HttpsTestServer();

    bool listen();
    void close();
    quint16 port() const;
    QSslCertificate certificate() const;
    // Points the program's download server at this one.
    void useForDownloads() const;

    void serve(const QString &path, const QByteArray &body) { routes.insert(path, Route{body}); }
    void serve(const QString &path, const Route &route) { routes.insert(path, route); }

    QStringList requests;   // paths asked for, in order

private:
    void accept();
    void answer(QSslSocket *socket, const QByteArray &request);

    QSslServer server;
    QSslCertificate cert;
    QHash<QString, Route> routes;
    QList<QPointer<QSslSocket>> held;
};
