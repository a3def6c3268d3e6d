#pragma once

#include <QStringList>

class Gateway;
class WriteLedger;

// What the tables hold after a run, beside what the clerks were told was done.
struct WriteCheck {
    long monthsSaved = 0;       // student months with stored saves in the ledger
    long savesLost = 0;         // saves told done that the month's chain of saves does not hold
    long monthsNotAsSaved = 0;  // months whose lines are not exactly their last save's 30 lines
    long waysNotSummed = 0;     // fee ways whose TFM05 rows are not one per kind, summing the lines
    long waysNotPaid = 0;       // TFM05 ordinary rows whose PAY_AMT is not their TFT09 sum
    long waysPosted = 0;        // fee ways with payments in the ledger
    long paymentsLost = 0;      // payments told posted but not in TFT09, or there but not told
    QStringList examples;       // a few of the faults found, to be read

    long Faults() const {
        return savesLost + monthsNotAsSaved + waysNotSummed + waysNotPaid + paymentsLost;
    }
};

// Fee ways whose TFM05 rows are not one ordinary and at most one "Z3" row each holding the sum
// of its lines; TFM05 ordinary rows whose PAY_AMT is not the sum of their TFT09 payments.
long WaysNotSummed(Gateway& db);
long WaysNotPaid(Gateway& db);

// Compares the ledger with the tables. `clerkPrefix` begins every clerk's user id; `feeKinds`
// are the kinds of a saved month's lines (ClerkScreen::TypeAndSave).
WriteCheck CheckWrites(Gateway& db, const WriteLedger& ledger, const QString& clerkPrefix,
                       const QStringList& feeKinds);
