/*
 * Converts between texts and numbers and cuts texts apart. Reading runs from AmountValue, which
 * drops the commas, into TextValue, which parses the leading number of what remains; a text
 * without one gives 0, not an error. Writing runs through PlainNumber, which supplies the digits
 * for NzText and FormatAmount.
 */
#include "TextRoutines.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "Big5.h"
#include "Dialogs.h"

namespace {

// Trims spaces only: tabs and other white space stay, as the database texts expect.
QString TrimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ') ++first;
    while (last > first && text.at(last - 1) == u' ') --last;
    return text.mid(first, last - first);
}

bool IsSkipped(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The characters of a text without the blanks TextValue skips.
std::string WithoutBlanks(QStringView text) {
    // Characters outside ASCII become 0x7f, which none of TextValue's tests match, so they end the
    // number: a plain cast could turn one into a digit.
    std::string s;
    s.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text)
        if (!IsSkipped(c))
            s.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x7f');
    return s;
}

size_t SkipDigits(const std::string& s, size_t i) {
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i;
}

}  // namespace

QString NextToken(QString& source, const QString& delimiter) {
    // An empty delimiter would be found at 0 each time and never shorten source, so it is
    // reported, if there is a sink, and source stays as it was.
    if (delimiter.isEmpty()) {
        if (Dialogs* d = MessageSink())
            d->Show(QStringLiteral("參考字串不可以空白！"), QString(), MsgIcon::Error);
        return {};
    }
    const qsizetype at = source.indexOf(delimiter);
    if (at < 0) {
        QString token = source;
        source.clear();
        return token;
    }
    QString token = source.left(at);
    source = source.mid(at + delimiter.size());
    return token;
}

short ByteLength(const QString& text) {
    // Dates, months and codes are ASCII, one byte a character: no encoding needed to count.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) return static_cast<short>(text.size());
    return static_cast<short>(Big5::Encode(text).size());
}

QString NzText(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return PlainNumber(value.toDouble());
        default:
            return TrimSpaces(value.toString());
    }
}

double TextValue(QStringView text) {
    const std::string s = WithoutBlanks(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t mantissaStart = i;
    i = SkipDigits(s, i);
    bool anyDigit = i > mantissaStart;
    if (i < s.size() && s[i] == '.') {
        const size_t fraction = i + 1;
        i = SkipDigits(s, fraction);
        anyDigit = anyDigit || i > fraction;
    }
    if (!anyDigit) return 0;
    std::string number = s.substr(mantissaStart, i - mantissaStart);
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const size_t digits = SkipDigits(s, j);
        // from_chars knows no D exponent, so the letter becomes e: "1 2.5D2x" is read as 12.5e2,
        // 1250. An exponent without digits is dropped, and "12E+" stays 12.
        if (digits > j) number.append(1, 'e').append(s, i + 1, digits - i - 1);
    }
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return !s.empty() && s[0] == '-' ? -value : value;
}

bool IsNumericText(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral(R"(^ *[+-]?([0-9][0-9,]*(\.[0-9]*)?|\.[0-9]+)([EeDd][+-]?[0-9]+)? *$)"));
    return number.match(text).hasMatch();
}

double AmountValue(QString& value) {
    // The trimmed text keeps its commas, since they are removed from a copy: " 1,234 " leaves
    // "1,234" and returns 1234.
    value = TrimSpaces(value);
    return TextValue(QString(value).remove(u','));
}

double AmountValue(const QString& value) {
    QString copy = value;
    return AmountValue(copy);
}

QString PlainNumber(double value) {
    // Negative zero equals 0 here and so loses its sign; infinities and NaN also become "0".
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

double RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode; the default one gives 2 for 2.5 and 4 for 3.5.
    return std::nearbyint(value);
}

QString FormatAmount(double value) {
    const double whole = std::round(value);
    QString digits = PlainNumber(std::fabs(whole));
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567,
    // then 1,234,567.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    // The sign comes from whole, not from value, so -0.4 gives "0" and not "-0".
    return whole < 0 ? u'-' + digits : digits;
}
