#pragma once

#include <QByteArray>
#include <QString>

// Conversion between Unicode text and the Big5 code page (CP950) through iconv. A character
// the code page cannot represent becomes "?".
namespace Big5 {
QByteArray Encode(const QString& text);
QString Decode(const QByteArray& bytes);
// The code of one character as a signed 16-bit number: a byte value for a single-byte
// character, lead * 256 + trail - 65536 for a double-byte one, 63 when unrepresentable.
short CharCode(QChar c);
}  // namespace Big5
