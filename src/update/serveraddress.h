// The download server's address as the build names it: a host, optionally with a port.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

struct ServerAddress
{
    QString host;
    int port = -1; // -1: the scheme's own

    // "host" or "host:port" (an IPv6 address in brackets); no value for anything else.
    static std::optional<ServerAddress> parse(const QString &text);
    // The HTTPS address of `path` on this server.
    QUrl url(const QString &path) const;
};
