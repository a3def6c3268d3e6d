#include "Receivables.h"

#include <map>
#include <tuple>

#include "data/Gateway.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

SqlStatement StudentCondition(const QString& branch, const QString& studNo) {
    SqlStatement condition;
    condition << u" WHERE BRANCH=" << SqlText{NzText(branch)} << u" AND STUD_NO="
              << SqlText{studNo};
    return condition;
}

// The ordinary row and the "Z3" row (MODIFY_ID 'Z3') of each way, summed apart.
SqlStatement SummaryStatement(const QString& branch, const QString& studNo) {
    SqlStatement sql;
    sql << u"SELECT FEE_YM,CLASS_NO,FEE_WAY,"
           u"SUM(CASE WHEN MODIFY_ID='Z3' THEN 0 ELSE COLL_AMT END),"
           u"SUM(CASE WHEN MODIFY_ID='Z3' THEN COLL_AMT ELSE 0 END),"
           u"SUM(CASE WHEN MODIFY_ID='Z3' THEN 0 ELSE 1 END)"
           u" FROM TFM05"
        << StudentCondition(branch, studNo) << u" GROUP BY FEE_YM,CLASS_NO,FEE_WAY";
    return sql;
}

SqlStatement PostedStatement(const QString& branch, const QString& studNo) {
    SqlStatement sql;
    sql << u"SELECT FEE_YM,CLASS_NO,FEE_WAY,SUM(PAY_AMT) FROM TFT09"
        << StudentCondition(branch, studNo) << u" GROUP BY FEE_YM,CLASS_NO,FEE_WAY";
    return sql;
}

// Latest month first, then class and way.
struct Order {
    bool operator()(const FeeWayKey& a, const FeeWayKey& b) const {
        return std::tuple(b.month.FeeMonth, a.month.ClassKey, a.way) <
               std::tuple(a.month.FeeMonth, b.month.ClassKey, b.way);
    }
};

double Amount(const SharedResultSet& rs, int field) {
    return TextValue(NzText(rs.Field(field)));
}

}  // namespace

QList<Receivable> ReadReceivables(Gateway& db, const QString& branch, const QString& studNo) {
    std::map<FeeWayKey, Receivable, Order> ways;
    auto wayOf = [&](const SharedResultSet& rs) -> Receivable& {
        const FeeWayKey key{{NzText(rs.Field(1)), NzText(rs.Field(0)), studNo},
                            NzText(rs.Field(2))};
        Receivable& way = ways[key];
        way.key = key;
        return way;
    };
    db.OpenResultSet(SummaryStatement(branch, studNo));
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext()) {
        Receivable& way = wayOf(*rs);
        way.receivable = Amount(*rs, 3);
        way.onBehalf = Amount(*rs, 4);
        way.hasOrdinaryRow = Amount(*rs, 5) > 0;
    }
    db.ReleaseDataObjects();
    db.OpenResultSet(PostedStatement(branch, studNo));
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext()) wayOf(*rs).posted = Amount(*rs, 3);
    db.ReleaseDataObjects();

    QList<Receivable> list;
    for (const auto& [key, way] : ways) list.append(way);
    return list;
}

SqlStatement FeeWayCondition(const QString& branch, const FeeWayKey& key) {
    SqlStatement condition;
    condition << u" WHERE BRANCH=" << SqlText{NzText(branch)} << u" AND CLASS_NO="
              << SqlText{key.month.ClassKey} << u" AND FEE_YM=" << SqlText{key.month.FeeMonth}
              << u" AND STUD_NO=" << SqlText{key.month.StudNo} << u" AND FEE_WAY="
              << SqlText{key.way};
    return condition;
}

QList<Payment> ReadPayments(Gateway& db, const QString& branch, const FeeWayKey& key) {
    SqlStatement sql;
    sql << u"SELECT PAY_SEQ,PAY_AMT,PAY_DATE,ENTRY_ID,ENTRY_DATE,ENTRY_TIME FROM TFT09"
        << FeeWayCondition(branch, key) << u" ORDER BY PAY_SEQ";
    db.OpenResultSet(sql);
    QList<Payment> payments;
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext())
        payments.append({NzText(rs->Field(0)), Amount(*rs, 1), NzText(rs->Field(2)),
                         NzText(rs->Field(3)), NzText(rs->Field(4)), NzText(rs->Field(5))});
    db.ReleaseDataObjects();
    return payments;
}

QString StudentName(Gateway& db, const QString& branch, const QString& studNo) {
    SqlStatement sql;
    sql << u"SELECT NAME_CHI FROM TFM01" << StudentCondition(branch, studNo);
    return QueryScalar(db, sql);
}
