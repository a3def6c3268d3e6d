#include "FeeStatements.h"

#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

QString Quoted(const QString& value) {
    return u'\'' + QuoteDoubled(value) + u'\'';
}

// A value as the statements write it: quoted, followed by the separator.
QString Value(const QString& value) {
    return Quoted(value) + QStringLiteral(" , ");
}

// The save's own form of the student month's keys, after `lead` (" Where", " and"); the fee
// month follows where each statement places it.
QString SaveKeys(const QString& lead, const QString& branch, const StudentMonth& key) {
    return lead + QStringLiteral(" STUD_NO = '") + QuoteDoubled(key.StudNo) + QStringLiteral("' ") +
           QStringLiteral(" AND BRANCH = '") + QuoteDoubled(branch) + QStringLiteral("' ") +
           QStringLiteral(" AND CLASS_NO = '") + QuoteDoubled(key.ClassKey) + QStringLiteral("' ");
}

}  // namespace

Stamp StampOf(const QDateTime& now) {
    return {now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HHmmss"))};
}

QString DeleteLines(const QString& branch, const StudentMonth& key) {
    return QStringLiteral("Delete From TFT08 ") + SaveKeys(QStringLiteral(" Where"), branch, key) +
           QStringLiteral(" AND FEE_YM = '") + QuoteDoubled(key.FeeMonth) + QStringLiteral("' ");
}

QString InsertLine(const QString& branch, const StudentMonth& key, const StoredLine& line,
                   const QString& remark, const QString& user, const Stamp& stamp) {
    auto amount = [](double value) { return PlainNumber(value) + QStringLiteral(" , "); };
    return QStringLiteral(
               "Insert Into TFT08 ( BRANCH,CLASS_NO,FEE_YM,STUD_NO,DATA_SEQ,FEE_KIND,FEE_WAY,") +
           QStringLiteral("FEE_AMT,DISC_AMT,ADJ_AMT,REMK,REMK2,") +
           QStringLiteral(" ENTRY_ID, ENTRY_DATE, ENTRY_TIME, ") +
           QStringLiteral(" MODIFY_ID, MODIFY_DATE, MODIFY_TIME ") +
           QStringLiteral(" ) Values ( ") + Value(branch) + Value(key.ClassKey) +
           Value(key.FeeMonth) + Value(NzText(key.StudNo)) +
           Quoted(QStringLiteral("%1").arg(line.seq, 4, 10, QLatin1Char('0'))) +
           QStringLiteral(", ") + Value(NzText(line.kind)) + Value(NzText(line.way)) +
           amount(line.amount) + amount(line.discount) + amount(line.total) + SqlLiteral(remark) +
           QStringLiteral(" , ") + SqlLiteral(line.lineRemark) + QStringLiteral(" , ") +
           Value(user) + Value(stamp.date) + Value(stamp.time) + Value(user) + Value(stamp.date) +
           Quoted(stamp.time) + QStringLiteral(" ) ");
}

QString DeleteSummary(const QString& branch, const StudentMonth& key, const QString& way) {
    return QStringLiteral("DELETE FROM TFM05 ") + SaveKeys(QStringLiteral(" Where"), branch, key) +
           QStringLiteral(" AND FEE_WAY='") + way + QStringLiteral("' ") +
           QStringLiteral(" AND FEE_YM = '") + QuoteDoubled(key.FeeMonth) + QStringLiteral("' ");
}

QString InsertSummary(const QString& branch, const StudentMonth& key, const QString& way,
                      const QString& user, const Stamp& stamp, const std::optional<QString>& paid) {
    const QString head =
        QStringLiteral(
            " INSERT INTO TFM05 (BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,COLL_AMT,PAY_AMT,"
            "MONTH_COLL_AMT,MONTH_PAY_AMT,ACCT_EMP,") +
        QStringLiteral(" ENTRY_ID, ENTRY_DATE, ENTRY_TIME, ") +
        QStringLiteral(" MODIFY_ID, MODIFY_DATE, MODIFY_TIME ");
    const QString amounts =
        paid ? QStringLiteral(" ) SELECT BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,SUM(ADJ_AMT),") +
                   *paid + QStringLiteral(",SUM(ADJ_AMT),0,")
             : QStringLiteral(
                   " ) SELECT "
                   "BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,SUM(ADJ_AMT),0,SUM(ADJ_AMT),0,");
    const QString stamps = Value(user) + Value(user) + Value(stamp.date) + Value(stamp.time) +
                           (paid ? Value(user) : QStringLiteral("'Z3'") + QStringLiteral(" , ")) +
                           Value(stamp.date) + Quoted(stamp.time) + QStringLiteral("  ");
    return head + amounts + stamps + QStringLiteral(" FROM TFT08  WHERE 1 = 1 ") +
           SaveKeys(QStringLiteral(" and"), branch, key) + QStringLiteral(" AND FEE_WAY='") + way +
           QStringLiteral("' ") +
           (paid ? QStringLiteral(" AND FEE_KIND <> 'Z3' ")
                 : QStringLiteral(" AND FEE_KIND = 'Z3' ")) +
           QStringLiteral(" AND FEE_YM = '") + QuoteDoubled(key.FeeMonth) + QStringLiteral("' ") +
           QStringLiteral(" GROUP BY BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO ");
}

double PaidAmount(Gateway& db, const QString& branch, const StudentMonth& key, const QString& way) {
    const QString wayCondition =
        way.isEmpty() ? QString() : QStringLiteral(" and FEE_WAY = '") + way + QStringLiteral("'");
    const QString condition = QStringLiteral("BRANCH='") + QuoteDoubled(branch) +
                              QStringLiteral("'") + wayCondition +
                              QStringLiteral(" AND STUD_NO='") + QuoteDoubled(key.StudNo) +
                              QStringLiteral("' AND FEE_YM='") + QuoteDoubled(key.FeeMonth) +
                              QStringLiteral("' AND CLASS_NO");
    return RoundHalfEven(TextValue(LookupFields(db, QStringLiteral("SUM(PAY_AMT)"),
                                                QStringLiteral("TFT09"), condition, key.ClassKey)));
}

QStringList SummaryRebuild(Gateway& db, const QString& branch, const StudentMonth& key,
                           const QString& way, const QString& user,
                           const std::function<QDateTime()>& now) {
    const QString paid = PlainNumber(PaidAmount(db, branch, key, way));
    return {DeleteSummary(branch, key, way),
            InsertSummary(branch, key, way, user, StampOf(now()), paid),
            InsertSummary(branch, key, way, user, StampOf(now()), std::nullopt)};
}
