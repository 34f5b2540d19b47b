#include "serveraddress.h"

#include <QRegularExpression>

std::optional<ServerAddress> ServerAddress::parse(const QString &text)
{
    // Kept in step with the configure-time check in cmake/DownloadHost.cmake.
    static const QRegularExpression form(QStringLiteral(
        R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?)(?::([0-9]{1,5}))?$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    ServerAddress address;
    QString host = match.captured(1);
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    if (!match.captured(2).isEmpty()) {
        address.port = match.captured(2).toInt();
        if (address.port < 1 || address.port > 65535)
            return std::nullopt;
    }
    // The toolkit has the last word on what a host is (an IPv6 text, for one).
    QUrl probe;
    probe.setHost(host, QUrl::StrictMode);
    if (!probe.isValid() || probe.host().isEmpty())
        return std::nullopt;
    address.host = probe.host();
    return address;
}

QUrl ServerAddress::url(const QString &path) const
{
    QUrl u;
    u.setScheme(QStringLiteral("https"));
    u.setHost(host);
    u.setPort(port);
    u.setPath(path);
    return u;
}
