/*
 * Checks what the clerk typed, or asks for confirmation, before handing the change to the
 * functions that write it. A refusal, from here or from the write, is shown to the person and
 * answered as false.
 */
#include "PaymentPosting.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "PaymentWrites.h"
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
    // Takes 1500 and 1,500 but not 15,00 or 12.5. The minus sign is let through so that -5 gets
    // the message about amounts above 0 rather than the one about form.
    static const QRegularExpression whole(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch()) return std::nullopt;
    return AmountValue(trimmed);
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
    // A refusal holds the text to show; an empty one means that the payment was posted.
    const Refusal refusal = PostPaymentInTurn(db, clerk, key, *amount, payDate);
    return refusal ? Refuse(person, *refusal) : true;
}

bool DeletePayment(Gateway& db, const QString& branch, const FeeWayKey& key, const Payment& payment,
                   Dialogs& person) {
    const QString question =
        QStringLiteral("確定刪除 %1 %2 第 %3 筆入帳 %4 元?")
            .arg(SlashYearMonth(AdToRocYearMonth(key.month.FeeMonth)), key.month.ClassKey,
                 payment.seq, FormatAmount(payment.amount));
    // Anything but Yes ends here with false and no further message. The question comes before the
    // write begins, so no transaction is held open while the person thinks.
    if (person.Show(question, QStringLiteral("刪除資料"), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return false;
    const Refusal refusal = DeletePaymentInTurn(db, branch, key, payment);
    return refusal ? Refuse(person, *refusal) : true;
}
