#include "utf8text.h"

#include <QStringDecoder>

#include <algorithm>

namespace Utf8Text {

QString decode(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return decodePart(bytes);
}

QString decodePart(QByteArrayView bytes)
{
    // Plain ASCII, the usual line, reads the same in Latin-1, without a decoder's set-up.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // QString::fromUtf8 would drop a leading U+FEFF as well.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    // The decoder already refuses encoded surrogates; this keeps the promise whatever it does.
    const qsizetype size = text.size();
    QChar *chars = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (chars[i].isSurrogate())
            chars[i] = QChar::ReplacementCharacter;
    }
    return text;
}

bool isValid(QByteArrayView bytes)
{
    // Every replacement character the decoding made that the bytes did not spell out.
    const QString text = decode(bytes);
    return text.count(QChar::ReplacementCharacter) == bytes.count("\xEF\xBF\xBD");
}

QString cut(QString text, qsizetype maxLength)
{
    if (text.size() > maxLength) {
        text.truncate(maxLength);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

bool hasUnpairedSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

} // namespace Utf8Text
