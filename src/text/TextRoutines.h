#pragma once

#include <QString>
#include <QVariant>

// Consumes source up to and including the first delimiter and returns the text before it.
QString NextToken(QString& source, const QString& delimiter = QStringLiteral(" "));

// Bytes of the text in the Big5 code page (CP950); unrepresentable characters count as "?".
short ByteLength(const QString& text);

// The value as trimmed text; a null value gives the empty text, numbers plain decimal text.
QString NzText(const QVariant& value);

// The leading number of a text: blanks anywhere skipped, "." decimal point, E/D exponent.
double TextValue(QStringView text);

// Whether the whole text is one number: a sign, digits with thousands separators, a decimal
// part and an exponent are allowed; blanks around it are not part of the test.
bool IsNumericText(const QString& text);

// TextValue after dropping thousands separators; the caller's text is left trimmed.
double AmountValue(QString& value);
double AmountValue(const QString& value);

// Plain decimal text of a number: no exponent, no separators, no float noise (1234.56).
QString PlainNumber(double value);

// Round half to even, to a whole number.
double RoundHalfEven(double value);

// The number formatted like "##,##0" / "#,##0": rounded to whole units (halves away from
// zero), a comma every three digits.
QString FormatAmount(double value);
