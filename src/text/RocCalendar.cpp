#include "RocCalendar.h"

#include <QDate>

#include "TextRoutines.h"

namespace {

constexpr int RocOffset = 1911;

// A whole number written with at least `width` digits, as the formats "00" and "0000" do.
QString Padded(double value, int width) {
    const auto n = static_cast<long long>(value);
    QString digits = QString::number(n < 0 ? -n : n).rightJustified(width, u'0');
    return n < 0 ? u'-' + digits : digits;
}

// Built in one text: a roster shows a start date on every row.
QString Sliced(const QString& s, std::initializer_list<int> cuts) {
    const QStringView digits(s);
    QString out;
    out.reserve(s.size() + static_cast<qsizetype>(cuts.size()));
    int from = 0;
    for (int cut : cuts) {
        if (!out.isEmpty()) out += u'/';
        out += digits.mid(from, cut - from);
        from = cut;
    }
    out += u'/';
    out += digits.mid(from);
    return out;
}

QString AdToRoc(const QString& text, qsizetype minimumLength) {
    const QString s = StripSlashes(text).trimmed();
    if (s.size() < minimumLength) return {};
    const QStringView digits(s);
    QString roc;
    roc.reserve(s.size() + 1);  // one text: a year before 1911 takes a sign
    roc += Padded(TextValue(digits.left(4)) - RocOffset, 2);
    roc += digits.mid(4);
    return roc;
}

// A slashed date's digits with month and day two wide ("110/1/12" is 1100112, never 110112,
// which would read as 11/01/12); empty when the parts are not year, month and day.
QString DateDigits(const QString& text) {
    if (!text.contains(u'/')) return text;
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3 || parts[1].size() > 2 || parts[2].size() > 2) return {};
    return parts[0] + parts[1].rightJustified(2, u'0') + parts[2].rightJustified(2, u'0');
}

}  // namespace

QString AdToRocYearMonth(const QString& text) {
    return AdToRoc(text, 4);
}

QString AdToRocDate(const QString& text) {
    return AdToRoc(text, 5);
}

QString RocYearMonthToAd(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 4) return {};
    const QString s = StripSlashes(trimmed);
    return Padded(TextValue(s.left(s.size() - 2)) + RocOffset, 4) + s.right(2);
}

QString RocDateToAd(const QString& text) {
    const QString s = DateDigits(text.trimmed());
    if (s.size() < 6 || s.size() > 7) return {};
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return {};
    const QDate day(s.left(s.size() - 4).toInt() + RocOffset, s.mid(s.size() - 4, 2).toInt(),
                    s.right(2).toInt());
    return day.isValid() ? day.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QString SlashYearMonth(const QString& text) {
    QString s = StripSlashes(text);
    if (ByteLength(s) == 5 && s.startsWith(u'0')) s.remove(0, 1);
    switch (ByteLength(s)) {
        case 4:
            return Sliced(s, {2});
        case 5:
            return Sliced(s, {3});
        case 6:
            return Sliced(s, {4});
        default:
            return s;
    }
}

QString SlashDate(const QString& text) {
    if (text.trimmed().isEmpty()) return text;
    QString s = StripSlashes(text);
    if (ByteLength(s) == 7 && s.startsWith(u'0')) s.remove(0, 1);
    switch (ByteLength(s)) {
        case 6:
            return Sliced(s, {2, 4});
        case 7:
            return Sliced(s, {3, 5});
        case 8:
            return Sliced(s, {4, 6});
        default:
            return {};
    }
}

bool IsValidYearMonth(const QString& text) {
    const short b = ByteLength(text);
    if (b <= 2) return false;
    const double year = TextValue(text.left(b - 2));
    const double month = TextValue(text.mid(b - 2));
    return year >= 1 && month >= 1 && month <= 12;
}

// Every character is kept but the slashes, whatever blanks surround the text.
QString StripSlashes(const QString& text) {
    return QString(text).remove(u'/');
}
