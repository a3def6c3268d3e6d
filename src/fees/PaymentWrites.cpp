#include "PaymentWrites.h"

#include <algorithm>

#include "StudentMonthTransaction.h"
#include "data/DbError.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

// The ordinary summary row's PAY_AMT: the sum of the way's payments as they now stand.
SqlStatement PaidSumUpdate(const QString& branch, const FeeWayKey& key) {
    SqlStatement sql;
    sql << u"UPDATE TFM05 SET PAY_AMT=(SELECT COALESCE(SUM(PAY_AMT),0) FROM TFT09"
        << FeeWayCondition(branch, key) << u")" << FeeWayCondition(branch, key)
        << u" AND (MODIFY_ID IS NULL OR MODIFY_ID<>'Z3')";
    return sql;
}

std::optional<Receivable> ReadWay(Gateway& db, const QString& branch, const FeeWayKey& key) {
    for (const Receivable& way : ReadReceivables(db, branch, key.month.StudNo))
        if (way.key == key) return way;
    return std::nullopt;
}

QString NextSequence(const QList<Payment>& payments) {
    int last = 0;
    for (const Payment& payment : payments) last = std::max(last, payment.seq.toInt());
    return QStringLiteral("%1").arg(last + 1, 4, 10, QChar(u'0'));
}

// Runs the writes of the transaction; in the remote mode against a service that cannot run
// them as one, a failure part-way is told, as the writes before it stand. In the remote mode
// the service checks the reads of the turn again before it writes: when another program
// changed the student's receivables or payments meanwhile, nothing is written.
Refusal Write(Gateway& db, StudentMonthTransaction& tx, const SqlStatements& writes,
              const QString& work) {
    try {
        if (!db.ExecuteStatements(writes))
            return work + QStringLiteral("未完成，請重新查詢後再確認入帳資料。");
    } catch (const ReadsChanged&) {
        return QStringLiteral("此學生的應收或入帳資料已被他人變更，本次未") + work +
               QStringLiteral("，請重新查詢後再") + work + QStringLiteral("。");
    }
    tx.Commit();
    return std::nullopt;
}

SqlStatement PaymentInsert(const PostingClerk& clerk, const FeeWayKey& key, const QString& seq,
                           double amount, const QString& payDate) {
    SqlStatement sql;
    sql << u"INSERT INTO TFT09 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,FEE_WAY,PAY_SEQ,"
           u"PAY_AMT,PAY_DATE,ENTRY_ID,ENTRY_DATE,ENTRY_TIME) VALUES ("
        << SqlText{clerk.branch} << u"," << SqlText{key.month.ClassKey} << u","
        << SqlText{key.month.FeeMonth} << u"," << SqlText{key.month.StudNo} << u","
        << SqlText{key.way} << u"," << SqlText{seq} << u"," << SqlNumber{amount} << u","
        << SqlText{payDate} << u"," << SqlText{clerk.user} << u","
        << SqlText{clerk.now.toString(QStringLiteral("yyyyMMdd"))} << u","
        << SqlText{clerk.now.toString(QStringLiteral("HHmmss"))} << u")";
    return sql;
}

}  // namespace

// The checks that need the stored state, and the writes, in the student month's turn.
Refusal PostPaymentInTurn(Gateway& db, const PostingClerk& clerk, const FeeWayKey& key,
                          double amount, const QString& payDate) {
    StudentMonthTransaction tx(db, clerk.branch, key.month.ClassKey, key.month.FeeMonth,
                               key.month.StudNo);
    const std::optional<Receivable> way = ReadWay(db, clerk.branch, key);
    if (!way || !way->hasOrdinaryRow) return QStringLiteral("此收費方式沒有應收資料，無法入帳");
    if (amount > way->Open())
        return QStringLiteral("繳費金額 %1 超過未繳金額 %2，請更正")
            .arg(FormatAmount(amount), FormatAmount(way->Open()));
    const QString seq = NextSequence(ReadPayments(db, clerk.branch, key));
    return Write(
        db, tx, {PaymentInsert(clerk, key, seq, amount, payDate), PaidSumUpdate(clerk.branch, key)},
        QStringLiteral("入帳"));
}

Refusal DeletePaymentInTurn(Gateway& db, const QString& branch, const FeeWayKey& key,
                            const Payment& payment) {
    StudentMonthTransaction tx(db, branch, key.month.ClassKey, key.month.FeeMonth,
                               key.month.StudNo);
    SqlStatement remove;
    remove << u"DELETE FROM TFT09" << FeeWayCondition(branch, key) << u" AND PAY_SEQ="
           << SqlText{payment.seq};
    return Write(db, tx, {remove, PaidSumUpdate(branch, key)}, QStringLiteral("刪除入帳"));
}
