// The download server's address as the build names it, and which hosts a certificate names.
#include "downloadserver.h"
#include "serveraddress.h"

#include <QFile>
#include <QTest>

namespace {

// An unreadable file gives a null certificate, which certificateNamesHost() rejects with QVERIFY
// before any name check.
QSslCertificate certificate(const QString &name)
{
    QFile file(QStringLiteral(LUMETRA_HTTPS_TEST_DATA "/") + name + QStringLiteral(".crt"));
    return file.open(QIODevice::ReadOnly) ? QSslCertificate(file.readAll(), QSsl::Pem) : QSslCertificate();
}

} // namespace

class TestDownloadServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void address_data();
    void address();
    void certificateNamesHost_data();
    void certificateNamesHost();
};

// Each row holds the typed text, whether it parses, and the URL it yields for the path /f.txt.
void TestDownloadServer::address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("url"); // of /f.txt
    QTest::newRow("host") << "download.quorvani.com" << true << "https://download.quorvani.com/f.txt";
    QTest::newRow("address and port") << "127.0.0.1:8443" << true << "https://127.0.0.1:8443/f.txt";
    QTest::newRow("IPv6 and port") << "[::1]:18443" << true << "https://[::1]:18443/f.txt";
    QTest::newRow("IPv6") << "[::1]" << true << "https://[::1]/f.txt";
    // Ports must be nonempty and between 1 and 65535: 65535 passes, while 0, 65536 and a bare
    // colon fail.
    QTest::newRow("highest port") << "box.example:65535" << true << "https://box.example:65535/f.txt";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("empty port") << "127.0.0.1:" << false << "";
    QTest::newRow("port 0") << "127.0.0.1:0" << false << "";
    QTest::newRow("port too high") << "127.0.0.1:65536" << false << "";
    // Only a host or address with an optional port is accepted, so a scheme, a path or an IPv6
    // address without brackets makes the text invalid.
    QTest::newRow("scheme") << "https://download.quorvani.com" << false << "";
    QTest::newRow("path") << "download.quorvani.com/path" << false << "";
    QTest::newRow("bare IPv6") << "::1" << false << "";
    QTest::newRow("bad IPv6") << "[1:2:3]" << false << "";
}

void TestDownloadServer::address()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto address = ServerAddress::parse(text);
    QCOMPARE(address.has_value(), valid);
    // Invalid rows only check that no address came back.
    if (valid)
        QTEST(address->url(QStringLiteral("/f.txt")).toString(), "url");
}

void TestDownloadServer::certificateNamesHost_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("named");
    // server: IP 127.0.0.1. many_names: CN=127.0.0.1; *.example.test, Box.Example.test.,
    // 10.0.0.1 and ::1. wrong_san: CN=127.0.0.1; wrong.invalid. ca: no alternative names.
    QTest::newRow("address named") << "server" << "127.0.0.1" << true;
    // Once a certificate lists alternative names, its common name is no longer matched, even when
    // it equals the host.
    QTest::newRow("common name no longer counts") << "wrong_san" << "127.0.0.1" << false;
    QTest::newRow("the alternative name") << "wrong_san" << "wrong.invalid" << true;
    QTest::newRow("common name beside addresses") << "many_names" << "127.0.0.1" << false;
    QTest::newRow("IPv4 address") << "many_names" << "10.0.0.1" << true;
    QTest::newRow("other IPv4 address") << "many_names" << "10.0.0.2" << false;
    QTest::newRow("IPv6 address") << "many_names" << "::1" << true;
    // A wildcard stands for exactly one label, so neither two labels nor the bare parent name
    // match.
    QTest::newRow("wildcard, one label") << "many_names" << "a.example.test" << true;
    QTest::newRow("wildcard, two labels") << "many_names" << "a.b.example.test" << false;
    QTest::newRow("wildcard, no label") << "many_names" << "example.test" << false;
    // Names compare without regard to case or a final dot on either side.
    QTest::newRow("case, and the final dot of the name") << "many_names" << "BOX.example.TEST" << true;
    QTest::newRow("final dot of the host") << "many_names" << "box.example.test." << true;
    // The whole name must match; ending in a listed name's tail is not enough.
    QTest::newRow("suffix only") << "many_names" << "ox.example.test.evil" << false;
    // A certificate with no alternative names passes here, which leaves the host check to the TLS
    // layer.
    QTest::newRow("no alternative names: the toolkit decides") << "ca" << "anything" << true;
}

void TestDownloadServer::certificateNamesHost()
{
    QFETCH(QString, certificate);
    QFETCH(QString, host);
    const QSslCertificate cert = ::certificate(certificate);
    QVERIFY(!cert.isNull());
    QTEST(DownloadServer::certificateNamesHost(cert, host), "named");
}

// No application object is created, since these checks need no event loop.
QTEST_APPLESS_MAIN(TestDownloadServer)
#include "tst_downloadserver.moc"
