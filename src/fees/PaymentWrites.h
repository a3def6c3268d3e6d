#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "Receivables.h"

class Gateway;

// Who posts and when: the run's branch and user, and the clock of the entry.
struct PostingClerk {
    QString branch;
    QString user;
    QDateTime now;
};

// What stopped the work inside the transaction; nullopt when it was committed. The person is
// told only once the turn is given back, so nobody waits on a message box.
using Refusal = std::optional<QString>;

// The payment's checks that need the stored state (the way has an ordinary summary row, the
// amount is not above what is open) and its writes (a TFT09 row, the ordinary TFM05 row's
// PAY_AMT set to the sum of the way's payments), in the student month's transaction.
Refusal PostPaymentInTurn(Gateway& db, const PostingClerk& clerk, const FeeWayKey& key,
                          double amount, const QString& payDate);
// The deletion of the way's payment `payment` and the PAY_AMT update, in the same way.
Refusal DeletePaymentInTurn(Gateway& db, const QString& branch, const FeeWayKey& key,
                            const Payment& payment);
