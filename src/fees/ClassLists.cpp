/*
 * Builds and runs the queries behind the class list of a fee month and the roster of a class. The
 * readers take the result columns by position, so a change to a select list needs the matching
 * change in the reader's field numbers and entry type.
 */
#include "ClassLists.h"

#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/ResultRows.h"
#include "text/TextRoutines.h"

SqlStatement ClassListStatement(const QString& branch, const QString& feeMonth, bool onRoll) {
    SqlStatement sql;
    sql << u"select CLASS_KEY,CLASS_NAME_CHI from TFM02  where BRANCH= " << SqlText{NzText(branch)};
    // An end date on the first of a month means the class no longer runs in that month. For fee
    // month 202405 an end date of 20240501 drops the class, while 20240502 and 20240601 keep it;
    // an empty end date or '0' leaves the end open. The closed list below ignores the fee month
    // and goes by the status alone.
    if (onRoll)
        sql << u" AND {FN SUBSTRING(ST_DATE,1,6)}<=" << SqlText{feeMonth}
            << u" AND (END_DATE = '' OR END_DATE = '0'  OR (({FN SUBSTRING(END_DATE,1,6)}>"
            << SqlText{feeMonth}
            << u" AND {FN SUBSTRING(END_DATE,7,2)}='01')  OR ({FN SUBSTRING(END_DATE,1,6)}>="
            << SqlText{feeMonth} << u" AND {FN SUBSTRING(END_DATE,7,2)}<>'01'))) ";
    else
        sql << u" AND STATUS_CODE = '2' ";
    sql << u" order by CLASS_YEAR DESC,CLASS_NO";
    return sql;
}

// Every value a parameter, the subquery's too: PostgreSQL then plans the statement once for
// every class and month, where literals in the select list would have it planned anew each time.
SqlStatement RosterStatement(const QString& branch, const QString& classKey,
                             const QString& feeMonth) {
    // Status '0' is a current enrolment; for another status UPDATE_DATE serves as the day it
    // ended. For fee month 202405 a current one begun on 20240520 is in, and one ended on 20240610
    // is in, but one ended on 20240531 is out. The MAX subqueries give each student a single name
    // and start date, so DISTINCT folds several enrolments in the class into one row.
    SqlStatement sql;
    sql << u"Select distinct  A.STUD_NO,  (SELECT MAX(NAME_CHI) From TFM01 WHERE "
           u"STUD_NO=A.STUD_NO and branch=A.branch), (SELECT MAX(ST_DATE) FROM TFT02 WHERE BRANCH="
        << SqlText{branch} << u" AND STUD_NO=A.STUD_NO AND CLASS_NO=" << SqlText{classKey}
        << u") FROM TFT02 A WHERE A.BRANCH=" << SqlText{branch} << u"  AND A.CLASS_NO="
        << SqlText{classKey} << u"  AND ((A.STATUS_CODE='0'  AND {FN SUBSTRING(A.ST_DATE,1,6)}<="
        << SqlText{feeMonth}
        << u")  OR (A.STATUS_CODE<>'0' AND A.UPDATE_DATE <> ''  AND "
           u"{FN SUBSTRING(A.UPDATE_DATE,1,6)}>"
        << SqlText{feeMonth} << u"))  Order By A.STUD_NO ";
    return sql;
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
