#include "PickableKinds.h"

#include "data/Gateway.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

QList<MonthLine> ReadPickableKinds(Gateway& db, const QString& branch) {
    SqlStatement sql;
    sql << u"SELECT FEE_KIND,FEE_KIND_DESC,FEE_WAY,FEE_AMT FROM TFC05 WHERE BRANCH="
        << SqlText{branch} << u" AND {FN SUBSTRING(FEE_KIND,1,1)}<>'Z' ORDER BY FEE_KIND";
    db.OpenResultSet(sql);
    QList<MonthLine> kinds;
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext()) {
        MonthLine line;
        line.kind = line.listedKind = NzText(rs->Field(0));
        line.name = NzText(rs->Field(1));
        line.way = NzText(rs->Field(2)).trimmed();
        line.amount = TextValue(NzText(rs->Field(3)));
        kinds.append(line);
    }
    db.ReleaseDataObjects();
    return kinds;
}
