#include "CompactJson.h"

#include <algorithm>
#include <cstring>

namespace CompactJson {

namespace {

// The longest form of one UTF-16 unit: \u00XX, or \uDXXX for half a pair.
constexpr qsizetype MaxBytesPerUnit = 6;
// A long text is written in slices, so that room for its longest form is never set aside at once.
constexpr qsizetype SliceUnits = 512;

char HexDigit(unsigned value) {
    return "0123456789abcdef"[value & 0xf];
}

char* WriteUnicodeEscape(char* at, char16_t unit) {
    *at++ = '\\';
    *at++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) *at++ = HexDigit(unit >> shift);
    return at;
}

// The characters with a short escape, and the letter of each: the writer never escapes '/',
// which the reader takes escaped too.
constexpr char ShortEscaped[] = "\"\\\b\f\n\r\t/";
constexpr char EscapeLetters[] = "\"\\bfnrt/";

// The escapes of the characters below U+0020 and of the two that end or escape a string.
char* WriteAsciiEscaped(char* at, char16_t unit) {
    const char* const found = unit == 0 ? nullptr : std::strchr(ShortEscaped, char(unit));
    if (!found) return WriteUnicodeEscape(at, unit);
    *at++ = '\\';
    *at++ = EscapeLetters[found - ShortEscaped];
    return at;
}

char* WriteUtf8(char* at, char32_t code) {
    if (code < 0x800) {
        *at++ = char(0xc0 | (code >> 6));
    } else if (code < 0x10000) {
        *at++ = char(0xe0 | (code >> 12));
        *at++ = char(0x80 | ((code >> 6) & 0x3f));
    } else {
        *at++ = char(0xf0 | (code >> 18));
        *at++ = char(0x80 | ((code >> 12) & 0x3f));
        *at++ = char(0x80 | ((code >> 6) & 0x3f));
    }
    *at++ = char(0x80 | (code & 0x3f));
    return at;
}

void AppendUtf8(QByteArray& out, char32_t code) {
    char bytes[4];
    out.append(bytes, WriteUtf8(bytes, code) - bytes);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A decoded text holding U+FFFD may have come from invalid UTF-8, which the general parser
// refuses.
std::optional<QString> Checked(QString text, bool ascii) {
    if (!ascii && text.contains(QChar::ReplacementCharacter)) return std::nullopt;
    return text;
}

}  // namespace

void AppendString(QByteArray& out, QStringView text) {
    out.append('"');
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    while (at != end) {
        const qsizetype slice = std::min<qsizetype>(end - at, SliceUnits);
        const char16_t* const sliceEnd = at + slice;
        const qsizetype written = out.size();
        out.resize(written + slice * MaxBytesPerUnit);  // a pair across its end takes 4
        char* to = out.data() + written;
        while (at < sliceEnd) {
            const char16_t unit = *at++;
            if (unit < 0x80) {
                if (unit < 0x20 || unit == u'"' || unit == u'\\')
                    to = WriteAsciiEscaped(to, unit);
                else
                    *to++ = char(unit);
            } else if (QChar::isHighSurrogate(unit) && at != end && QChar::isLowSurrogate(*at)) {
                to = WriteUtf8(to, QChar::surrogateToUcs4(unit, *at++));
            } else if (QChar::isSurrogate(unit)) {
                to = WriteUnicodeEscape(to, unit);  // a lone half of a pair has no UTF-8 form
            } else {
                to = WriteUtf8(to, unit);
            }
        }
        out.truncate(to - out.constData());
    }
    out.append('"');
}

bool Reader::Take(std::string_view literal) {
    if (static_cast<std::size_t>(end_ - at_) < literal.size() ||
        std::memcmp(at_, literal.data(), literal.size()) != 0)
        return false;
    at_ += literal.size();
    return true;
}

std::optional<QString> Reader::String() {
    if (!Take("\"")) return std::nullopt;
    const char* const start = at_;
    bool ascii = true;
    for (; at_ != end_; ++at_) {
        const auto byte = static_cast<unsigned char>(*at_);
        if (byte == '"') {
            const auto size = at_++ - start;
            return Checked(QString::fromUtf8(start, size), ascii);
        }
        if (byte == '\\') return Escaped(start);
        if (byte < 0x20) return std::nullopt;
        ascii = ascii && byte < 0x80;
    }
    return std::nullopt;
}

std::optional<QString> Reader::Escaped(const char* start) {
    QByteArray utf8(start, at_ - start);
    bool ascii = true;
    while (at_ != end_) {
        const auto byte = static_cast<unsigned char>(*at_++);
        if (byte == '"') return Checked(QString::fromUtf8(utf8), ascii);
        if (byte < 0x20) return std::nullopt;
        if (byte != '\\') {
            ascii = ascii && byte < 0x80;
            utf8.append(char(byte));
            continue;
        }
        if (at_ == end_) return std::nullopt;
        const char letter = *at_++;
        if (letter != 'u') {
            const char* const found = letter == 0 ? nullptr : std::strchr(EscapeLetters, letter);
            if (!found) return std::nullopt;
            utf8.append(ShortEscaped[found - EscapeLetters]);
            continue;
        }
        if (end_ - at_ < 4) return std::nullopt;
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(*at_++);
            if (digit < 0) return std::nullopt;
            unit = char16_t(unit << 4 | digit);
        }
        if (QChar::isSurrogate(unit)) return std::nullopt;
        if (unit < 0x80) {
            utf8.append(char(unit));
        } else {
            ascii = false;
            AppendUtf8(utf8, unit);
        }
    }
    return std::nullopt;
}

}  // namespace CompactJson
