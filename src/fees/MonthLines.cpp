/*
 * Reads a student month's fee lines with one joined query, turns a line into the form a save
 * writes, and steps a fee month back by one. The rows are mapped to MonthLine by column position,
 * so the select list and the member order must change together.
 */
#include "MonthLines.h"

#include <QDate>

#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/ResultRows.h"
#include "text/TextRoutines.h"

namespace {

// An amount as the fee screen shows it and reads it back: whole units.
double Whole(double value) {
    return AmountValue(FormatAmount(value));
}

}  // namespace

StoredLine MonthLine::Stored(int seq, const QString& storedKind) const {
    // The total is made from the already rounded parts so that it agrees with them: with rounding
    // to nearest, 100.4 and 50.4 are stored as 100 and 50 with total 150, where the raw sum 150.8
    // would give 151.
    const double wholeAmount = Whole(amount);
    const double wholeDiscount = Whole(discount);
    return {seq,         storedKind,    way,
            wholeAmount, wholeDiscount, Whole(wholeAmount + wholeDiscount),
            lineRemark};
}

// The kind is matched to TFC05 as the fee screen's own fee-line statement matches it.
SqlStatement MonthLinesStatement(const QString& branch, const StudentMonth& key) {
    SqlStatement sql;
    sql << u"SELECT A.FEE_KIND,B.FEE_KIND,B.FEE_KIND_DESC,A.FEE_WAY,A.FEE_AMT,A.DISC_AMT,"
           u"A.REMK,A.REMK2 FROM TFT08 A LEFT JOIN TFC05 B ON B.BRANCH="
        << SqlText{branch} << u" AND A.FEE_KIND=B.FEE_KIND WHERE A.BRANCH=" << SqlText{branch}
        << u" AND A.STUD_NO=" << SqlText{key.StudNo} << u" AND A.CLASS_NO=" << SqlText{key.ClassKey}
        << u" AND A.FEE_YM=" << SqlText{key.FeeMonth} << u" ORDER BY A.FEE_WAY,A.FEE_KIND";
    return sql;
}

QList<MonthLine> ReadMonthLines(Gateway& db, const QString& branch, const StudentMonth& key) {
    QList<MonthLine> lines;
    ForEachRow(db, MonthLinesStatement(branch, key), [&](const SharedResultSet& row) {
        // Field 1 is TFC05's own kind from the left join, null for a kind the branch does not
        // list; as empty text it is what Listed() tests.
        lines.append({NzText(row.Field(0)), NzText(row.Field(1)), NzText(row.Field(2)),
                      NzText(row.Field(3)), TextValue(NzText(row.Field(4))),
                      TextValue(NzText(row.Field(5))), NzText(row.Field(6)), NzText(row.Field(7))});
    });
    return lines;
}

QString PreviousFeeMonth(const QString& feeMonth) {
    // Day 01 exists in every month, so the step back is never clipped: "202401" becomes 20240101,
    // then 20231201, then "202312". Text that is no valid month gives an invalid date and so an
    // empty result.
    const QDate first =
        QDate::fromString(feeMonth + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    return first.addMonths(-1).toString(QStringLiteral("yyyyMM"));
}
