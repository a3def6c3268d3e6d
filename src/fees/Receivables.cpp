/*
 * Gathers what a student owes and has paid per fee way by merging two grouped queries, summary
 * rows and payments, in one ordered map. Either query can create an entry, so a way found in only
 * one of them is still listed. The conditions built here open with their own WHERE and follow
 * directly after a table name.
 */
#include "Receivables.h"

#include <map>
#include <tuple>

#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/ResultRows.h"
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
    // A null MODIFY_ID is not equal to 'Z3' and so falls to ELSE, counting as ordinary. An
    // ordinary row of 500 beside a "Z3" row of 80 gives 500, 80, 1; the "Z3" row alone gives 0,
    // 80, 0. The last sum is what tells an ordinary row of amount 0 from no ordinary row.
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
    // Only the month has its sides swapped, which puts "202402" before "202401" while class and
    // way ascend. The student number is left out because one map holds one student; with several,
    // their ways would fall together.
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
        // The queries answer month before class, but StudentMonth holds class first, hence fields
        // 1 and 0 in this order.
        const FeeWayKey key{{NzText(rs.Field(1)), NzText(rs.Field(0)), studNo},
                            NzText(rs.Field(2))};
        // Indexing creates a missing entry with zero amounts. A way with payments of 300 and no
        // summary row thus keeps receivable 0 and hasOrdinaryRow false, and its Open() is -300.
        Receivable& way = ways[key];
        way.key = key;
        return way;
    };
    ForEachRow(db, SummaryStatement(branch, studNo), [&](const SharedResultSet& row) {
        Receivable& way = wayOf(row);
        way.receivable = Amount(row, 3);
        way.onBehalf = Amount(row, 4);
        way.hasOrdinaryRow = Amount(row, 5) > 0;
    });
    ForEachRow(db, PostedStatement(branch, studNo),
               [&](const SharedResultSet& row) { wayOf(row).posted = Amount(row, 3); });

    QList<Receivable> list;
    for (const auto& [key, way] : ways) list.append(way);
    return list;
}

SqlStatement FeeWayCondition(const QString& branch, const FeeWayKey& key) {
    SqlStatement condition;
    condition << u" WHERE " << StudentMonthCondition(branch, key.month) << u" AND FEE_WAY="
              << SqlText{key.way};
    return condition;
}

QList<Payment> ReadPayments(Gateway& db, const QString& branch, const FeeWayKey& key) {
    SqlStatement sql;
    // PAY_SEQ is text, so this is also number order as long as the sequences are padded to the
    // same width, as "0009" before "0010".
    sql << u"SELECT PAY_SEQ,PAY_AMT,PAY_DATE,ENTRY_ID,ENTRY_DATE,ENTRY_TIME FROM TFT09"
        << FeeWayCondition(branch, key) << u" ORDER BY PAY_SEQ";
    QList<Payment> payments;
    ForEachRow(db, sql, [&](const SharedResultSet& row) {
        payments.append({NzText(row.Field(0)), Amount(row, 1), NzText(row.Field(2)),
                         NzText(row.Field(3)), NzText(row.Field(4)), NzText(row.Field(5))});
    });
    return payments;
}

QString StudentName(Gateway& db, const QString& branch, const QString& studNo) {
    SqlStatement sql;
    sql << u"SELECT NAME_CHI FROM TFM01" << StudentCondition(branch, studNo);
    return QueryScalar(db, sql);
}
