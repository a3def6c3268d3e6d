/*
 * Moves lines by copying cells within a table of fixed size, so the order of the copies decides
 * whether a line survives.
 */
#include "LineCommands.h"

#include "FeeLineTable.h"
#include "FeeLines.h"
#include "ScreenContext.h"
#include "text/Dialogs.h"

void LineCommands::CopyLine(int from, int to) {
    for (int column = FeeLineTable::FeeKind; column <= FeeLineTable::FeeGridColumns; ++column)
        table_.Cell(to, column) = table_.Cell(from, column);
}

void LineCommands::AddLine(int row) {
    constexpr int last = FeeLineTable::MaxFeeLines;
    if (table_.InUse(last)) {
        context_.dialogs.Show(
            QStringLiteral("第 %1 行已有費用資料，不能再新增行。\r請先刪除不要的行。").arg(last),
            QStringLiteral("檢查"), MsgIcon::Warning);
        return;
    }
    // Bottom up, so that each line is copied before it is overwritten.
    for (int line = last; line > row; --line) CopyLine(line - 1, line);
    table_.ClearLine(row);
}

void LineCommands::DeleteLine(int row) {
    constexpr int last = FeeLineTable::MaxFeeLines;
    // Top down for the same reason; the totals follow because an amount may have gone.
    for (int line = row; line < last; ++line) CopyLine(line + 1, line);
    table_.ClearLine(last);
    feeLines_.ComputeTotals();
}
