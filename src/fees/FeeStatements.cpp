/*
 * Builds the SQL that replaces the fee lines of a student month and rebuilds its summary rows. The
 * summaries in TFM05 are aggregated by the database from the lines in TFT08, so they come out
 * right only when they run after the new lines are stored. Most functions only return statements
 * for the caller to run; PaidAmount, and through it SummaryRebuild, reads the database at once.
 */
#include "FeeStatements.h"

#include "data/Queries.h"
#include "data/SqlStatement.h"
#include "text/TextRoutines.h"

namespace {

// The save's own form of the student month's keys, after `lead` (" Where", " and"); the fee
// month follows where each statement places it.
void AppendSaveKeys(SqlStatement& sql, QStringView lead, const QString& branch,
                    const StudentMonth& key) {
    sql << lead << u" STUD_NO = " << SqlText{key.StudNo} << u"  AND BRANCH = " << SqlText{branch}
        << u"  AND CLASS_NO = " << SqlText{key.ClassKey} << u" ";
}

}  // namespace

Stamp StampOf(const QDateTime& now) {
    // Case matters in these Qt formats: MM is the month, mm the minutes, and HH counts hours from
    // 00 to 23.
    return {now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HHmmss"))};
}

SqlStatement DeleteLines(const QString& branch, const StudentMonth& key) {
    SqlStatement sql;
    sql << u"Delete From TFT08 ";
    AppendSaveKeys(sql, u" Where", branch, key);
    sql << u" AND FEE_YM = " << SqlText{key.FeeMonth} << u" ";
    return sql;
}

SqlStatement InsertLine(const QString& branch, const StudentMonth& key, const StoredLine& line,
                        const QString& remark, const QString& user, const Stamp& stamp) {
    SqlStatement sql;
    // The values follow the column list by position. User and stamp are written twice, as entry
    // and as modification, so a line that is deleted and inserted again carries the latest save in
    // both. A seq of 12 is stored as "0012".
    sql << u"Insert Into TFT08 ( BRANCH,CLASS_NO,FEE_YM,STUD_NO,DATA_SEQ,FEE_KIND,FEE_WAY,"
           u"FEE_AMT,DISC_AMT,ADJ_AMT,REMK,REMK2, ENTRY_ID, ENTRY_DATE, ENTRY_TIME,  MODIFY_ID, "
           u"MODIFY_DATE, MODIFY_TIME  ) Values ( "
        << SqlText{branch} << u" , " << SqlText{key.ClassKey} << u" , " << SqlText{key.FeeMonth}
        << u" , " << SqlText{NzText(key.StudNo)} << u" , "
        << SqlText{QStringLiteral("%1").arg(line.seq, 4, 10, QLatin1Char('0'))} << u", "
        << SqlText{NzText(line.kind)} << u" , " << SqlText{NzText(line.way)} << u" , "
        << SqlNumber{line.amount} << u" , " << SqlNumber{line.discount} << u" , "
        << SqlNumber{line.total} << u" , " << SqlText{NzText(remark)} << u" , "
        << SqlText{NzText(line.lineRemark)} << u" , " << SqlText{user} << u" , "
        << SqlText{stamp.date} << u" , " << SqlText{stamp.time} << u" , " << SqlText{user} << u" , "
        << SqlText{stamp.date} << u" , " << SqlText{stamp.time} << u" ) ";
    return sql;
}

SqlStatement DeleteSummary(const QString& branch, const StudentMonth& key, const QString& way) {
    SqlStatement sql;
    // There is no condition on the kind of row, so this removes the ordinary and the "Z3" row of
    // the fee way together.
    sql << u"DELETE FROM TFM05 ";
    AppendSaveKeys(sql, u" Where", branch, key);
    sql << u" AND FEE_WAY=" << SqlText{way} << u"  AND FEE_YM = " << SqlText{key.FeeMonth} << u" ";
    return sql;
}

SqlStatement InsertSummary(const QString& branch, const StudentMonth& key, const QString& way,
                           const QString& user, const Stamp& stamp,
                           const std::optional<double>& paid) {
    SqlStatement sql;
    // The select list must match the column list by position. COLL_AMT and MONTH_COLL_AMT both get
    // the sum of the line totals, PAY_AMT the paid amount or 0, MONTH_PAY_AMT 0 and ACCT_EMP the
    // user.
    sql << u" INSERT INTO TFM05 (BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,COLL_AMT,PAY_AMT,"
           u"MONTH_COLL_AMT,MONTH_PAY_AMT,ACCT_EMP, ENTRY_ID, ENTRY_DATE, ENTRY_TIME,  MODIFY_ID, "
           u"MODIFY_DATE, MODIFY_TIME  ) SELECT "
           u"BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,SUM(ADJ_AMT),";
    // Tests whether a value is present, not whether it is zero: a paid amount of 0 still builds
    // the ordinary row, and only nullopt builds the "Z3" row.
    if (paid)
        sql << SqlNumber{*paid};
    else
        sql << u"0";
    sql << u",SUM(ADJ_AMT),0," << SqlText{user} << u" , " << SqlText{user} << u" , "
        << SqlText{stamp.date} << u" , " << SqlText{stamp.time} << u" , ";
    // This value goes to MODIFY_ID. No fee kind is written to TFM05, so 'Z3' in this column is
    // what marks the row; the ordinary row has the user here.
    if (paid)
        sql << SqlText{user};
    else
        sql << u"'Z3'";
    sql << u" , " << SqlText{stamp.date} << u" , " << SqlText{stamp.time}
        << u"   FROM TFT08  WHERE 1 = 1 ";
    // The condition 1 = 1 before this lets the shared keys be attached with " and".
    AppendSaveKeys(sql, u" and", branch, key);
    // When no line has this way and kind there is no group, so the statement inserts no row at
    // all, not a row of zeros.
    sql << u" AND FEE_WAY=" << SqlText{way}
        << (paid ? u"  AND FEE_KIND <> 'Z3' " : u"  AND FEE_KIND = 'Z3' ") << u" AND FEE_YM = "
        << SqlText{key.FeeMonth} << u"  GROUP BY BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO ";
    return sql;
}

double PaidAmount(Gateway& db, const QString& branch, const StudentMonth& key, const QString& way) {
    SqlStatement condition;
    condition << u"BRANCH=" << SqlText{branch};
    // An empty way adds no condition, and the sum then covers the payments of all fee ways.
    if (!way.isEmpty()) condition << u" and FEE_WAY = " << SqlText{way};
    condition << u" AND STUD_NO=" << SqlText{key.StudNo} << u" AND FEE_YM=" << SqlText{key.FeeMonth}
              << u" AND CLASS_NO=" << SqlText{NzText(key.ClassKey)};
    return RoundHalfEven(TextValue(
        LookupFields(db, QStringLiteral("SUM(PAY_AMT)"), QStringLiteral("TFT09"), condition)));
}

SqlStatements SummaryRebuild(Gateway& db, const QString& branch, const StudentMonth& key,
                             const QString& way, const QString& user, const Stamp& stamp) {
    const double paid = PaidAmount(db, branch, key, way);
    // The delete has to stay first: it matches the rows that the two inserts write and would
    // remove them again if it ran later.
    return {DeleteSummary(branch, key, way), InsertSummary(branch, key, way, user, stamp, paid),
            InsertSummary(branch, key, way, user, stamp, std::nullopt)};
}
