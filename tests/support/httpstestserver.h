// A small HTTPS server on 127.0.0.1 for tests: serves fixed bodies by path with a certificate
// from tests/data/https, which the code under test trusts through DownloadServer::setTestServer.
// "server" is made for 127.0.0.1; the others are issued by the tests' own CA (ca.crt):
// "wrong_san" has CN=127.0.0.1 but names only wrong.invalid among its alternative names,
// "wrong_host" names wrong.invalid in both.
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
        // Sends the headers and only this many bytes of the body, then holds the line open
        // until release().
        qsizetype holdAfter = -1;
        // Answers nothing at all.
        bool silent = false;
        // Leaves out the length: the body ends when the line closes.
        bool withoutLength = false;
    };

    explicit HttpsTestServer(const QString &certificateName = QStringLiteral("server"));
    ~HttpsTestServer();

    bool listen();
    void close();
    quint16 port() const;
    QSslCertificate certificate() const;
    // Points the program's download server at this one, trusting its certificate and the CA.
    void useForDownloads() const;
    // Sends the rest of every held body and ends those answers: a slow server that is done.
    void release();

    void serve(const QString &path, const QByteArray &body) { routes.insert(path, Route{body}); }
    void serve(const QString &path, const Route &route) { routes.insert(path, route); }

    QStringList requests;   // paths asked for, in order

private:
    void accept();
    void answer(QSslSocket *socket, const QByteArray &request);

    QSslServer server;
    QSslCertificate cert;
    QHash<QString, Route> routes;
    struct Held
    {
        QPointer<QSslSocket> socket;
        QByteArray rest;
    };
    QList<Held> held;
};
