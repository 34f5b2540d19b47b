// Text read from files the user hands us (aliases, remarks): UTF-8 only, never broken text.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace Utf8Text {

// The bytes as UTF-8: a leading byte-order mark is skipped, every invalid sequence becomes
// U+FFFD, and the result holds no unpaired surrogate whatever the bytes were.
QString decode(QByteArrayView bytes);
// The same for bytes from within a file (a line of it): a leading U+FEFF there is text.
QString decodePart(QByteArrayView bytes);

// Whether the bytes are UTF-8 throughout (a leading byte-order mark allowed): when not,
// decode() has replaced something and the user should hear of it.
bool isValid(QByteArrayView bytes);

// The text cut to at most maxLength UTF-16 units without splitting a surrogate pair.
QString cut(QString text, qsizetype maxLength);

// Whether some surrogate of the text has no partner: such text breaks lookups and painting.
bool hasUnpairedSurrogate(const QString &text);

} // namespace Utf8Text
