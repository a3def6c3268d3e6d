#include "PaymentWrites.h"

#include <algorithm>

#include "StudentMonthTransaction.h"
#include "data/DbError.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

QString Quoted(const QString& value) {
    return u'\'' + QuoteDoubled(value) + u'\'';
}

// The ordinary summary row's PAY_AMT: the sum of the way's payments as they now stand.
QString PaidSumUpdate(const QString& branch, const FeeWayKey& key) {
    return QStringLiteral("UPDATE TFM05 SET PAY_AMT=(SELECT COALESCE(SUM(PAY_AMT),0) FROM TFT09") +
           FeeWayCondition(branch, key) + QStringLiteral(")") + FeeWayCondition(branch, key) +
           QStringLiteral(" AND (MODIFY_ID IS NULL OR MODIFY_ID<>'Z3')");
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
Refusal Write(Gateway& db, StudentMonthTransaction& tx, const QStringList& writes,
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

QString PaymentInsert(const PostingClerk& clerk, const FeeWayKey& key, const QString& seq,
                      double amount, const QString& payDate) {
    const QStringList values = {Quoted(clerk.branch),
                                Quoted(key.month.ClassKey),
                                Quoted(key.month.FeeMonth),
                                Quoted(key.month.StudNo),
                                Quoted(key.way),
                                Quoted(seq),
                                PlainNumber(amount),
                                Quoted(payDate),
                                Quoted(clerk.user),
                                Quoted(clerk.now.toString(QStringLiteral("yyyyMMdd"))),
                                Quoted(clerk.now.toString(QStringLiteral("HHmmss")))};
    return QStringLiteral(
               "INSERT INTO TFT09 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,FEE_WAY,PAY_SEQ,"
               "PAY_AMT,PAY_DATE,ENTRY_ID,ENTRY_DATE,ENTRY_TIME) VALUES (") +
           values.join(u',') + u')';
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
    const QString remove = QStringLiteral("DELETE FROM TFT09") + FeeWayCondition(branch, key) +
                           QStringLiteral(" AND PAY_SEQ=") + Quoted(payment.seq);
    return Write(db, tx, {remove, PaidSumUpdate(branch, key)}, QStringLiteral("刪除入帳"));
}
