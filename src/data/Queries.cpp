/*
 * Builds SQL text and small lookups on top of a Gateway. The lookups open a result set, walk all
 * its rows into one string and then release the gateway's data objects, so each call leaves only
 * text behind. The key and value form of LookupFields builds a condition and passes it to the
 * other form.
 */
#include "Queries.h"

#include "Gateway.h"
#include "text/TextRoutines.h"

QString QuoteDoubled(const QString& value) {
    return QString(value).replace(u'\'', QStringLiteral("''"));
}

QString SqlLiteral(const QString& value) {
    return u'\'' + QuoteDoubled(NzText(value)) + u'\'';
}

namespace {

template <typename Statement>
QString ScalarOf(Gateway& gateway, Statement&& statement) {
    gateway.OpenResultSet(statement);
    const auto rs = gateway.ResultSet();
    QString result;
    // There is no early exit, so a later row overrides an earlier one: "a", null, "b" gives "b",
    // and "a", null gives "a".
    for (; !rs->Eof(); rs->MoveNext())
        if (!rs->IsNull(0)) result = NzText(rs->Field(0));
    gateway.ReleaseDataObjects();
    return result;
}

}  // namespace

QString QueryScalar(Gateway& gateway, QString& statement) {
    return ScalarOf(gateway, statement);
}

QString QueryScalar(Gateway& gateway, const QString& statement) {
    return ScalarOf(gateway, SqlStatement(statement));
}

QString QueryScalar(Gateway& gateway, const SqlStatement& statement) {
    return ScalarOf(gateway, statement);
}

QString LookupFields(Gateway& gateway, const QString& fields, const QString& table,
                     const QString& keys, const QString& values) {
    SqlStatement condition;
    QString restKeys = keys;
    QString restValues = values;
    // The keys drive the loop: "K1;K2" with "a;b" compares K1 with a and K2 with b, and values
    // beyond the last key are ignored.
    while (!restKeys.isEmpty()) {
        const QString v = NextToken(restValues, QStringLiteral(";"));
        const QString k = NextToken(restKeys, QStringLiteral(";"));
        if (!condition.IsEmpty()) condition << QLatin1StringView(" and ");
        condition << k << QLatin1StringView("=");
        condition.Literal(NzText(v));
    }
    return LookupFields(gateway, fields, table, condition);
}

QString LookupFields(Gateway& gateway, const QString& fields, const QString& table,
                     const SqlStatement& condition) {
    QString fieldList = fields;
    // The count of pieces minus one is also the index of the last column: "f1;f2" becomes "f1,f2"
    // and gives 1.
    const short lastField = RejoinTokens(fieldList);
    SqlStatement sql;
    sql << QLatin1StringView("select ") << fieldList << QLatin1StringView(" from ") << table;
    if (!condition.IsEmpty()) sql << QLatin1StringView(" where ") << condition;
    gateway.OpenResultSet(sql);
    const auto rs = gateway.ResultSet();
    QString answer;
    for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i <= lastField; ++i) {
            answer += u';';
            if (!rs->IsNull(i)) answer += NzText(rs->Field(i));
        }
    }
    gateway.ReleaseDataObjects();
    // Every field was written with a ";" before it, so the first is cut. Rows (1, null) and (2, x)
    // give "1;;2;x"; no rows give an empty string.
    return answer.mid(1);
}

short RejoinTokens(QString& list) {
    if (list.isEmpty()) return 0;
    QString work = list;
    short count = -1;
    QString joined;
    while (!work.isEmpty()) {
        joined += u',' + NextToken(work, QStringLiteral(";"));
        ++count;
    }
    list = joined.mid(1);
    return count;
}
