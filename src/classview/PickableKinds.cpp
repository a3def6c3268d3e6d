/*
 * Reads a branch's fee kinds in code order and returns each as a fee line ready to be picked.
 */
#include "PickableKinds.h"

#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/ResultRows.h"
#include "text/TextRoutines.h"

QList<MonthLine> ReadPickableKinds(Gateway& db, const QString& branch) {
    SqlStatement sql;
    // The column order here fixes the field numbers read below. The {FN ...} form is the ODBC
    // escape for a function call.
    sql << u"SELECT FEE_KIND,FEE_KIND_DESC,FEE_WAY,FEE_AMT FROM TFC05 WHERE BRANCH="
        << SqlText{branch} << u" AND {FN SUBSTRING(FEE_KIND,1,1)}<>'Z' ORDER BY FEE_KIND";
    QList<MonthLine> kinds;
    ForEachRow(db, sql, [&](const SharedResultSet& row) {
        MonthLine line;
        // Both are set because planning compares and stores `listedKind`, and these lines come
        // straight from the list.
        line.kind = line.listedKind = NzText(row.Field(0));
        line.name = NzText(row.Field(1));
        line.way = NzText(row.Field(2));
        line.amount = TextValue(NzText(row.Field(3)));
        kinds.append(line);
    });
    return kinds;
}
