/*
 * Works out the receivable and received amounts of a student month per fee way, from its stored
 * lines and its payments. ReadMonthFigures reads both and hands them to FiguresOf, which can also
 * be given data already at hand. Array places 0 to 2 follow FeeWayIndex throughout, and other fee
 * ways enter no amount.
 */
#include "MonthFigures.h"

#include "FeeWays.h"
#include "StudentMonthSnapshot.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/ResultRows.h"
#include "text/TextRoutines.h"

// Sums as the fee screen's totals: the first lines it shows, each to whole units.
MonthFigures FiguresOfLines(const QList<MonthLine>& lines) {
    MonthFigures figures;
    figures.lines = static_cast<int>(lines.size());
    int shown = 0;
    for (const MonthLine& line : lines) {
        // An unlisted line is skipped before the counter moves, so it takes no place from the
        // lines that are shown.
        if (!line.Listed()) {
            figures.hasUnshownLines = true;
            continue;
        }
        // The counter moves before the comparison: line MaxShownLines is still summed, and those
        // after it only set the flag.
        if (++shown > MaxShownLines) {
            figures.hasUnshownLines = true;
            continue;
        }
        const int way = FeeWayIndex(line.way);
        if (way >= 0)
            figures.receivable[way] =
                RoundHalfEven(figures.receivable[way] + line.Stored(shown, line.kind).total);
    }
    return figures;
}

std::array<double, 3> ReadReceived(Gateway& db, const QString& branch, const StudentMonth& key) {
    std::array<double, 3> received{};
    ForEachRow(db, StudentMonthPaymentsQuery(branch, key), [&](const SharedResultSet& row) {
        const int way = FeeWayIndex(NzText(row.Field(0)));
        // The amount is assigned, not added, so this relies on the query giving one row per fee
        // way; with two, the later would replace the earlier.
        if (way >= 0) received[way] = TextValue(NzText(row.Field(1)));
    });
    return received;
}

MonthFigures FiguresOf(const QList<MonthLine>& lines, const std::array<double, 3>& received) {
    MonthFigures figures = FiguresOfLines(lines);
    figures.received = received;
    figures.hasPayments = figures.Received() != 0;
    return figures;
}

MonthFigures ReadMonthFigures(Gateway& db, const QString& branch, const StudentMonth& key) {
    return FiguresOf(ReadMonthLines(db, branch, key), ReadReceived(db, branch, key));
}
