#include "PaymentPosting.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "data/DbError.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/StudentMonthTransaction.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

// Refusals are told under "檢查"; a date typed in the wrong form under "注意", as the fee
// screen tells a fee month in the wrong form.
const QString Check = QStringLiteral("檢查");
const QString Attention = QStringLiteral("注意");

bool Refuse(Dialogs& person, const QString& text, const QString& title = Check) {
    person.Show(text, title, MsgIcon::Information);
    return false;
}

// A whole amount, thousands separators allowed; nullopt for anything else.
std::optional<double> ParseAmount(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch()) return std::nullopt;
    return AmountValue(trimmed);
}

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

// What stopped the work inside the transaction; nullopt when it was committed. The person is
// told only once the turn is given back, so nobody waits on a message box.
using Refusal = std::optional<QString>;

// Runs the writes of the transaction; in the remote mode against a service that cannot run
// them as one, a failure part-way is told, as the writes before it stand. In the remote mode
// the service checks the reads of the turn again before it writes: when another program
// changed the student's receivables or payments meanwhile, nothing is written.
Refusal Write(Gateway& db, StudentMonthTransaction& tx, const QStringList& writes,
              const QString& work) {
    try {
        if (!db.ExecuteStatements(TextStatements(writes)))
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

// The checks that need the stored state, and the writes, in the student month's turn.
Refusal PostInTurn(Gateway& db, const PostingClerk& clerk, const FeeWayKey& key, double amount,
                   const QString& payDate) {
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

Refusal DeleteInTurn(Gateway& db, const QString& branch, const FeeWayKey& key,
                     const Payment& payment) {
    StudentMonthTransaction tx(db, branch, key.month.ClassKey, key.month.FeeMonth,
                               key.month.StudNo);
    const QString remove = QStringLiteral("DELETE FROM TFT09") + FeeWayCondition(branch, key) +
                           QStringLiteral(" AND PAY_SEQ=") + Quoted(payment.seq);
    return Write(db, tx, {remove, PaidSumUpdate(branch, key)}, QStringLiteral("刪除入帳"));
}

}  // namespace

bool PostPayment(Gateway& db, const PostingClerk& clerk, const FeeWayKey& key,
                 const QString& amountText, const QString& payDateText, Dialogs& person) {
    const std::optional<double> amount = ParseAmount(amountText);
    if (!amount) return Refuse(person, QStringLiteral("繳費金額必須是整數金額，請更正"));
    if (*amount <= 0) return Refuse(person, QStringLiteral("繳費金額必須大於 0"));
    const QString payDate = RocDateToAd(payDateText);
    if (payDate.isEmpty())
        return Refuse(person, QStringLiteral("繳費日期 格式錯誤(YYY/MM/DD)"), Attention);
    const Refusal refusal = PostInTurn(db, clerk, key, *amount, payDate);
    return refusal ? Refuse(person, *refusal) : true;
}

bool DeletePayment(Gateway& db, const QString& branch, const FeeWayKey& key, const Payment& payment,
                   Dialogs& person) {
    const QString question =
        QStringLiteral("確定刪除 %1 %2 第 %3 筆入帳 %4 元?")
            .arg(SlashYearMonth(AdToRocYearMonth(key.month.FeeMonth)), key.month.ClassKey,
                 payment.seq, FormatAmount(payment.amount));
    if (person.Show(question, QStringLiteral("刪除資料"), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return false;
    const Refusal refusal = DeleteInTurn(db, branch, key, payment);
    return refusal ? Refuse(person, *refusal) : true;
}
