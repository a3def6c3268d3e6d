#pragma once

#include <QString>
#include <array>

class FeeLineTable;

// The totals of the fee lines as the fee screen shows them, formatted: the receivable of each
// fee way (1, 2, 3), their sum, and what is still open after what was received.
struct FeeTotals {
    std::array<QString, 3> ways;
    QString receivable;
    QString open;
};

// Writes each line's total (amount plus discount) into the table and totals the lines in use;
// `receivedTotal` is what was received of the month, formatted.
FeeTotals ComputeTotals(FeeLineTable& table, const QString& receivedTotal);
