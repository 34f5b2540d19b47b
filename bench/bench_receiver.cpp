// Prints the receiver's time for 1 MiB of hostile bytes (target: under 50 ms each), in one
// read and in 64-byte reads: repeated replies that each start a search or a stream, streams
// refused back to back, and noise.
#include "benchsupport.h"
#include "boxreceiver.h"
#include "tablestream.h"

#include <QRandomGenerator>
#include <QTextStream>

namespace {

constexpr int MiB = 1 << 20;

QByteArray repeated(const QByteArray &unit)
{
    QByteArray bytes;
    bytes.reserve(MiB + unit.size());
    while (bytes.size() < MiB)
        bytes += unit;
    return bytes.left(MiB);
}

QByteArray noise()
{
    QRandomGenerator random(19);
    QByteArray bytes(MiB, '\0');
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

double feedMs(const QByteArray &bytes, int block)
{
    return medianMs(5, [] {}, [&] {
        BoxReceiver receiver;
        receiver.helloSent(0);
        for (qsizetype pos = 0; pos < bytes.size(); pos += block)
            receiver.feed(bytes.mid(pos, block), 0);
    });
}

} // namespace

int main()
{
    QTextStream out(stdout);
    // 33-byte units put a sound end marker at every refused stream's end, so each one's
    // checksum is asked for.
    const QList<std::pair<const char *, QByteArray>> inputs = {
        {"0xF7 + \"setting request\"", repeated("\xF7setting request")},
        {"\"ZKQ-\"", repeated("ZKQ-")},
        {"\"download request\"", repeated("download request")},
        {"streams with end markers", repeated(QByteArray("download request") + "end of data" + QByteArray(6, '\0'))},
        {"\"ok\" after hello", repeated("ok")},
        {"random bytes", noise()},
    };
    out << "receiver, 1 MiB of:\n";
    for (const auto &[name, bytes] : inputs) {
        out << QStringLiteral("  %1 %2 ms in one read, %3 ms in 64-byte reads\n")
                   .arg(QString::fromLatin1(name), -30)
                   .arg(feedMs(bytes, MiB), 7, 'f', 1)
                   .arg(feedMs(bytes, 64), 7, 'f', 1);
        out.flush();
    }
    return 0;
}
