/*
 * Numbers and empties the cells of the fee grid.
 */
#include "FeeLineTable.h"

void FeeLineTable::WriteLineNumbers() {
    for (int row = 1; row <= MaxFeeLines; ++row)
        Cell(row, LineNo) = QStringLiteral("%1").arg(row, 4, 10, QLatin1Char('0'));
}

void FeeLineTable::Clear() {
    for (int row = 1; row <= MaxFeeLines; ++row) ClearLine(row);
}

void FeeLineTable::ClearLine(int row) {
    // Starting at FeeKind spares the line number; emptying the kind takes the line out of use.
    for (int column = FeeKind; column <= FeeGridColumns; ++column) Cell(row, column).clear();
}
