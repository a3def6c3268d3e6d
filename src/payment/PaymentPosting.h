#pragma once

#include <QDateTime>
#include <QString>

#include "PaymentWrites.h"

class Dialogs;
class Gateway;

// Posts a payment of `amountText` paid on `payDateText` (YYY/MM/DD) to one fee way: a TFT09
// row, and the ordinary TFM05 row's PAY_AMT set to the sum of the way's payments. It runs in
// the student month's transaction, so it never interleaves with a fee-line save or another
// payment of the same student month, and it checks the open amount again inside it. Refusals
// are told to the person and write nothing. Answers whether the payment was posted.
bool PostPayment(Gateway& db, const PostingClerk& clerk, const FeeWayKey& key,
                 const QString& amountText, const QString& payDateText, Dialogs& person);

// Deletes the way's payment `seq` the same way, after the person confirmed it.
bool DeletePayment(Gateway& db, const QString& branch, const FeeWayKey& key, const Payment& payment,
                   Dialogs& person);
