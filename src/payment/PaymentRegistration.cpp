/*
 * Holds one student's receivables and payments, and changes them only by way of the database.
 * LoadStudent comes first; after that each attempt to post or delete ends in Reload, which reads
 * the receivables again, and ChooseReceivable, which reads the payments of the chosen way.
 */
#include "PaymentRegistration.h"

#include "PaymentPosting.h"
#include "look/StatusReport.h"
#include "text/Dialogs.h"
#include "text/TextRoutines.h"

bool PaymentRegistration::LoadStudent(const QString& studNo, const QString& feeMonth) {
    const QString number = studNo.trimmed();
    status_.ReportStatus(QStringLiteral("查詢中...請稍待..."));
    const QString name = number.isEmpty() ? QString() : StudentName(db_, branch_, number);
    status_.ReportStatus(QString());
    if (name.isEmpty()) {
        person_.Show(QStringLiteral("查無此學生：%1").arg(number), QStringLiteral("檢查"),
                     MsgIcon::Information);
        return false;
    }
    // Set only once the name is found, so an unknown number leaves the student shown before in
    // place.
    studNo_ = number;
    name_ = name;
    Reload({}, feeMonth);
    return true;
}

// Reads the receivables again and chooses the way `chosen`; when it is gone or none is given,
// the first way with an open amount in `feeMonth`, then in any month.
void PaymentRegistration::Reload(const FeeWayKey& chosen, const QString& feeMonth) {
    receivables_ = ReadReceivables(db_, branch_, studNo_);
    int row = -1;
    for (int i = 0; i < receivables_.size() && row < 0; ++i)
        if (receivables_[i].key == chosen) row = i;
    // Each pass runs only while no row is found. With 300 open in 202403 (row 0) and 500 in 202404
    // (row 1), the month 202404 chooses row 1; an empty month matches neither here, and the next
    // pass takes row 0.
    for (int i = 0; i < receivables_.size() && row < 0; ++i)
        if (receivables_[i].Open() > 0 && receivables_[i].key.month.FeeMonth == feeMonth) row = i;
    for (int i = 0; i < receivables_.size() && row < 0; ++i)
        if (receivables_[i].Open() > 0) row = i;
    ChooseReceivable(row < 0 && !receivables_.isEmpty() ? 0 : row);
}

void PaymentRegistration::ChooseReceivable(int row) {
    receivable_ = row;
    // Cleared before the early return, so that no payments of the former way remain when none is
    // chosen.
    payments_.clear();
    payment_ = -1;
    if (row < 0) return;
    payments_ = ReadPayments(db_, branch_, receivables_.at(row).key);
    if (!payments_.isEmpty()) payment_ = 0;
}

QString PaymentRegistration::ProposedAmount() const {
    if (receivable_ < 0) return {};
    const double open = receivables_.at(receivable_).Open();
    return open > 0 ? FormatAmount(open) : QString();
}

bool PaymentRegistration::Post(const QString& amountText, const QString& payDateText,
                               const QDateTime& now) {
    status_.ReportStatus(QString());  // the last post's "done" is not this one's
    if (receivable_ < 0) {
        person_.Show(QStringLiteral("請先選擇要入帳的應收資料"), QStringLiteral("檢查"),
                     MsgIcon::Information);
        return false;
    }
    // A copy, since Reload replaces the list the key comes from.
    const FeeWayKey key = receivables_.at(receivable_).key;
    const bool posted =
        PostPayment(db_, {branch_, user_, now}, key, amountText, payDateText, person_);
    // Also done after a refusal, which may come from a change made elsewhere. The key keeps the
    // same way chosen even when nothing is open on it any more.
    Reload(key);
    if (posted) status_.ReportStatus(QStringLiteral("入帳完畢..."));
    return posted;
}

bool PaymentRegistration::DeleteChosenPayment() {
    status_.ReportStatus(QString());
    if (receivable_ < 0 || payment_ < 0) {
        person_.Show(QStringLiteral("請先選擇要刪除的入帳資料"), QStringLiteral("檢查"),
                     MsgIcon::Information);
        return false;
    }
    const FeeWayKey key = receivables_.at(receivable_).key;
    const bool deleted = DeletePayment(db_, branch_, key, payments_.at(payment_), person_);
    Reload(key);
    if (deleted) status_.ReportStatus(QStringLiteral("刪除完畢..."));
    return deleted;
}
