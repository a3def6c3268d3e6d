#pragma once

#include <QString>

// Fee months and dates: shown in the Republic-of-China calendar (year - 1911), stored as
// Gregorian digit texts.
QString AdToRocYearMonth(const QString& text);
QString AdToRocDate(const QString& text);
QString RocYearMonthToAd(const QString& text);
// A shown date YY/MM/DD or YYY/MM/DD as "YYYYMMDD": slashed, month and day may have one digit
// ("115/1/5"); without slashes, two each. Empty when it names no day of the calendar.
QString RocDateToAd(const QString& text);
QString SlashYearMonth(const QString& text);
QString SlashDate(const QString& text);
bool IsValidYearMonth(const QString& text);
QString StripSlashes(const QString& text);
