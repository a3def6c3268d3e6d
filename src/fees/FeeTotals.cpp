/*
 * Computes the fee screen's totals from the texts in the grid. Each used line's total is rewritten
 * from its amount and discount, then added to the sum of its fee way. Later steps read the
 * formatted texts back, so they work with the figures as shown.
 */
#include "FeeTotals.h"

#include "FeeLineTable.h"
#include "FeeWays.h"
#include "text/TextRoutines.h"

FeeTotals ComputeTotals(FeeLineTable& table, const QString& receivedTotal) {
    std::array<double, 3> sums{};
    for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) {
        if (!table.InUse(row)) continue;
        QString& total = table.Cell(row, FeeLineTable::LineTotal);
        // The discount is added, so it lowers the total only when negative: 1000 and -200 give
        // 800.
        total = FormatAmount(AmountValue(table.Cell(row, FeeLineTable::Amount)) +
                             AmountValue(table.Cell(row, FeeLineTable::Discount)));
        const QString& way = table.Cell(row, FeeLineTable::FeeWay);
        const int index = FeeWayIndex(way);
        // A line with another fee way gets its line total but enters no sum, the receivable
        // included.
        if (index >= 0) sums.at(index) = RoundHalfEven(sums.at(index) + AmountValue(total));
    }
    FeeTotals totals;
    for (int way = 0; way < 3; ++way) totals.ways.at(way) = FormatAmount(sums.at(way));
    totals.receivable = FormatAmount(sums[0] + sums[1] + sums[2]);
    totals.open = FormatAmount(AmountValue(totals.receivable) - AmountValue(receivedTotal));
    return totals;
}
