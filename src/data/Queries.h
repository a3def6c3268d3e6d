#pragma once

#include <QString>

#include "SqlStatement.h"

class Gateway;

// The quoted SQL literal of a value: trimmed, single quotes doubled, enclosed in quotes.
QString SqlLiteral(const QString& value);

// Only the quote doubling of SqlLiteral, for values placed between quotes untrimmed.
QString QuoteDoubled(const QString& value);

// The first field of the last row whose first field is not null; empty without rows.
QString QueryScalar(Gateway& gateway, QString& statement);
QString QueryScalar(Gateway& gateway, const QString& statement);
QString QueryScalar(Gateway& gateway, const SqlStatement& statement);

// "select f1,f2 from T [where K1='v1' and ...]" answered as ";"-separated values; each value
// is trimmed.
QString LookupFields(Gateway& gateway, const QString& fields, const QString& table,
                     const QString& keys = {}, const QString& values = {});
// The same for "select f1,f2 from T where <condition>".
QString LookupFields(Gateway& gateway, const QString& fields, const QString& table,
                     const SqlStatement& condition);

// Rewrites a ";"-separated list with "," between its pieces; returns pieces minus one.
short RejoinTokens(QString& list);
