#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "fees/Receivables.h"

class Dialogs;
class Gateway;
class StatusReport;

// The payment window's logic: one student's receivables per fee month, class and fee way, the
// payments of the chosen way, posting to it and deleting one of its payments. Every change is
// read back from the database, so the window shows what is stored.
class PaymentRegistration {
  public:
    PaymentRegistration(Gateway& db, const QString& branch, const QString& user, Dialogs& person,
                        StatusReport& status)
        : db_(db), branch_(branch), user_(user), person_(person), status_(status) {}

    // Shows the student's receivables and chooses the first way with an open amount of the fee
    // month `feeMonth` ("YYYYMM", the current one), else of any month, else the first way.
    // Answers false, showing nothing, for a number the branch does not know.
    bool LoadStudent(const QString& studNo, const QString& feeMonth);
    void ChooseReceivable(int row);
    void ChoosePayment(int row) { payment_ = row; }

    bool Post(const QString& amountText, const QString& payDateText, const QDateTime& now);
    bool DeleteChosenPayment();

    const QString& StudNo() const { return studNo_; }
    const QString& Name() const { return name_; }
    const QList<Receivable>& Receivables() const { return receivables_; }
    int ReceivableRow() const { return receivable_; }
    const QList<Payment>& Payments() const { return payments_; }
    int PaymentRow() const { return payment_; }
    // What the amount box proposes: the chosen way's open amount, "" when nothing is open.
    QString ProposedAmount() const;

  private:
    void Reload(const FeeWayKey& chosen, const QString& feeMonth = {});

    Gateway& db_;
    QString branch_;
    QString user_;
    Dialogs& person_;
    StatusReport& status_;
    QString studNo_;
    QString name_;
    QList<Receivable> receivables_;
    int receivable_ = -1;
    QList<Payment> payments_;
    int payment_ = -1;
};
