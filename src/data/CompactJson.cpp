#include "CompactJson.h"

#include <cstring>

namespace CompactJson {

namespace {

char HexDigit(unsigned value) {
    return "0123456789abcdef"[value & 0xf];
}

void AppendUnicodeEscape(QByteArray& out, char16_t unit) {
    out.append("\\u", 2);
    for (int shift = 12; shift >= 0; shift -= 4) out.append(HexDigit(unit >> shift));
}

// The escapes of the characters below U+0020 and of the two that end or escape a string.
void AppendAsciiEscaped(QByteArray& out, char16_t unit) {
    out.append('\\');
    switch (unit) {
        case u'"':
            out.append('"');
            return;
        case u'\\':
            out.append('\\');
            return;
        case u'\b':
            out.append('b');
            return;
        case u'\f':
            out.append('f');
            return;
        case u'\n':
            out.append('n');
            return;
        case u'\r':
            out.append('r');
            return;
        case u'\t':
            out.append('t');
            return;
        default:
            out.append("u00", 3).append(HexDigit(unit >> 4)).append(HexDigit(unit));
    }
}

void AppendUtf8(QByteArray& out, char32_t code) {
    if (code < 0x800) {
        out.append(char(0xc0 | (code >> 6))).append(char(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out.append(char(0xe0 | (code >> 12)))
            .append(char(0x80 | ((code >> 6) & 0x3f)))
            .append(char(0x80 | (code & 0x3f)));
    } else {
        out.append(char(0xf0 | (code >> 18)))
            .append(char(0x80 | ((code >> 12) & 0x3f)))
            .append(char(0x80 | ((code >> 6) & 0x3f)))
            .append(char(0x80 | (code & 0x3f)));
    }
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
    out.reserve(out.size() + text.size() + 2);
    out.append('"');
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    while (at != end) {
        const char16_t unit = *at++;
        if (unit < 0x80) {
            if (unit < 0x20 || unit == u'"' || unit == u'\\')
                AppendAsciiEscaped(out, unit);
            else
                out.append(char(unit));
        } else if (QChar::isHighSurrogate(unit) && at != end && QChar::isLowSurrogate(*at)) {
            AppendUtf8(out, QChar::surrogateToUcs4(unit, *at++));
        } else if (QChar::isSurrogate(unit)) {
            AppendUnicodeEscape(out, unit);  // a lone half of a pair has no UTF-8 form
        } else {
            AppendUtf8(out, unit);
        }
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
        switch (*at_++) {
            case '"':
                utf8.append('"');
                break;
            case '\\':
                utf8.append('\\');
                break;
            case '/':
                utf8.append('/');
                break;
            case 'b':
                utf8.append('\b');
                break;
            case 'f':
                utf8.append('\f');
                break;
            case 'n':
                utf8.append('\n');
                break;
            case 'r':
                utf8.append('\r');
                break;
            case 't':
                utf8.append('\t');
                break;
            case 'u': {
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
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace CompactJson
