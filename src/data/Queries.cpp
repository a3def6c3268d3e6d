#include "Queries.h"

#include "Gateway.h"
#include "text/TextRoutines.h"

QString QuoteDoubled(const QString& value) {
    return QString(value).replace(u'\'', QStringLiteral("''"));
}

QString SqlLiteral(const QString& value) {
    return u'\'' + QuoteDoubled(NzText(value)) + u'\'';
}

QString QueryScalar(Gateway& gateway, QString& statement) {
    gateway.OpenResultSet(statement);
    const auto rs = gateway.ResultSet();
    QString result;
    for (; !rs->Eof(); rs->MoveNext())
        if (!rs->IsNull(0)) result = NzText(rs->Field(0));
    gateway.ReleaseDataObjects();
    return result;
}

QString QueryScalar(Gateway& gateway, const QString& statement) {
    QString copy = statement;
    return QueryScalar(gateway, copy);
}

QString LookupFields(Gateway& gateway, const QString& fields, const QString& table,
                     const QString& keys, const QString& values) {
    QString fieldList = fields;
    const short lastField = RejoinTokens(fieldList);
    QString sql = QStringLiteral("select ") + fieldList + QStringLiteral(" from ") + table;
    if (!keys.isEmpty()) {
        QString restKeys = keys;
        QString restValues = values;
        QString clause;
        while (!restKeys.isEmpty()) {
            const QString v = NextToken(restValues, QStringLiteral(";"));
            const QString k = NextToken(restKeys, QStringLiteral(";"));
            clause += QStringLiteral(" and ") + k + u'=' + SqlLiteral(v);
        }
        sql += QStringLiteral(" where") + clause.mid(4);
    }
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
