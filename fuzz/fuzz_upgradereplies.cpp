// The box's upgrade-mode replies as the receiver hears them: model and version lines of the
// input's lengths and texts and "ERASE END", apart from each other by bytes that start no
// reply, cut where the input says. Each line within reach gives its reply, a longer one
// gives nothing, and the commands are laid out as the box reads them.
#include "boxreceiver.h"
#include "fuzzinput.h"
#include "upgradereplies.h"

#include <QStringList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint8 code = quint8(input.take(256));
    const QByteArray command = UpgradeReplies::command(code);
    if (command != QByteArray::fromHex("AACC0200") + char(code) + "\r\n")
        std::abort();

    QByteArray line;
    QStringList expected;
    for (int replies = input.take(8); replies > 0; --replies) {
        const int kind = input.take(3);
        const int length = input.take(80);
        // Text of letters, digits, dots and spaces: it can neither start a reply nor end a line.
        QByteArray text;
        for (int k = 0; k < length; ++k)
            text += "abcXY019. "[input.take(10)];
        if (kind == 0) {
            const QByteArray reply = "ZKQ-" + text + "\r\n";
            line += reply;
            if (reply.size() <= BoxReceiver::MaxLineReply)
                expected << "model ZKQ-" + QString::fromLatin1(text);
        } else if (kind == 1) {
            const QByteArray reply = QByteArray::fromHex("AACC0656") + text + "\r\n";
            line += reply;
            if (reply.size() <= BoxReceiver::MaxLineReply)
                expected << "version V" + QString::fromLatin1(text);
        } else {
            line += "ERASE END";
            expected << QStringLiteral("erase end");
        }
        line += QByteArray(input.take(4), ' ');
    }

    BoxReceiver receiver;
    QStringList events;
    QObject::connect(&receiver, &BoxReceiver::modelReply, [&](const QString &m) { events << "model " + m; });
    QObject::connect(&receiver, &BoxReceiver::versionReply, [&](const QString &v) { events << "version " + v; });
    QObject::connect(&receiver, &BoxReceiver::eraseEnd, [&] { events << QStringLiteral("erase end"); });
    qsizetype from = 0;
    while (from < line.size()) {
        const int block = input.empty() ? int(line.size()) : 1 + input.take(70);
        receiver.feed(line.mid(from, block), 0);
        from += block;
    }
    if (events != expected)
        std::abort();
    return 0;
}
