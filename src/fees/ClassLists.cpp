#include "ClassLists.h"

#include <QStringBuilder>

#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/ResultRows.h"
#include "text/TextRoutines.h"

QString ClassListStatement(const QString& branch, const QString& feeMonth, bool onRoll) {
    const QString f = QuoteDoubled(feeMonth);
    QString sql = QStringLiteral("select CLASS_KEY,CLASS_NAME_CHI from TFM02 ") +
                  QStringLiteral(" where BRANCH= ") + SqlLiteral(branch);
    if (onRoll)
        sql += QStringLiteral(" AND {FN SUBSTRING(ST_DATE,1,6)}<='") + f + QStringLiteral("'") +
               QStringLiteral(" AND (END_DATE = '' OR END_DATE = '0' ") +
               QStringLiteral(" OR (({FN SUBSTRING(END_DATE,1,6)}>'") + f + QStringLiteral("'") +
               QStringLiteral(" AND {FN SUBSTRING(END_DATE,7,2)}='01') ") +
               QStringLiteral(" OR ({FN SUBSTRING(END_DATE,1,6)}>='") + f + QStringLiteral("'") +
               QStringLiteral(" AND {FN SUBSTRING(END_DATE,7,2)}<>'01'))) ");
    else
        sql += QStringLiteral(" AND STATUS_CODE = '2' ");
    return sql + QStringLiteral(" order by CLASS_YEAR DESC,CLASS_NO");
}

// Joined with % into one allocation: the statement is built at every class chosen.
QString RosterStatement(const QString& branch, const QString& classKey, const QString& feeMonth) {
    const QString b = QuoteDoubled(branch);
    const QString c = QuoteDoubled(classKey);
    const QString f = QuoteDoubled(feeMonth);
    return QStringLiteral("Select distinct ") % QStringLiteral(" A.STUD_NO, ") %
           QStringLiteral(
               " (SELECT MAX(NAME_CHI) From TFM01 WHERE STUD_NO=A.STUD_NO and branch=A.branch),") %
           QStringLiteral(" (SELECT MAX(ST_DATE) FROM TFT02 WHERE BRANCH='") % b %
           QStringLiteral("' AND STUD_NO=A.STUD_NO AND CLASS_NO='") % c % QStringLiteral("')") %
           QStringLiteral(" FROM TFT02 A") % QStringLiteral(" WHERE A.BRANCH='") % b %
           QStringLiteral("' ") % QStringLiteral(" AND A.CLASS_NO='") % c % QStringLiteral("' ") %
           QStringLiteral(" AND ((A.STATUS_CODE='0' ") %
           QStringLiteral(" AND {FN SUBSTRING(A.ST_DATE,1,6)}<='") % f % QStringLiteral("') ") %
           QStringLiteral(" OR (A.STATUS_CODE<>'0' AND A.UPDATE_DATE <> '' ") %
           QStringLiteral(" AND {FN SUBSTRING(A.UPDATE_DATE,1,6)}>'") % f % QStringLiteral("')) ") %
           QStringLiteral(" Order By A.STUD_NO ");
}

QList<ClassEntry> ReadClassList(Gateway& db, const QString& branch, const QString& feeMonth,
                                bool onRoll) {
    QList<ClassEntry> classes;
    ForEachRow(db, ClassListStatement(branch, feeMonth, onRoll), [&](const SharedResultSet& row) {
        classes.append({NzText(row.Field(0)), NzText(row.Field(1))});
    });
    return classes;
}

QList<RosterEntry> ReadClassRoster(Gateway& db, const QString& branch, const QString& classKey,
                                   const QString& feeMonth) {
    QList<RosterEntry> roster;
    ForEachRow(db, RosterStatement(branch, classKey, feeMonth), [&](const SharedResultSet& row) {
        roster.append({NzText(row.Field(0)), NzText(row.Field(1)), NzText(row.Field(2))});
    });
    return roster;
}
