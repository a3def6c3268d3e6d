/*
 * Reads everything the fee screen shows of a student month into one value. The snapshot comes
 * first, then the listed lines fill the table, and the kinds the branch does not list are read to
 * work out what stays unshown. The received amounts come from the snapshot's payments, so they
 * need no query of their own but must be filled after it.
 */
#include "ShownStudentMonth.h"

#include <algorithm>

#include "FeeLineStatements.h"
#include "FeeWays.h"
#include "data/ResultRows.h"
#include "text/TextRoutines.h"

namespace {

// An amount field as the grid shows it; a null field leaves the cell empty.
QString AmountText(const QVariant& field) {
    if (field.isNull()) return {};
    return FormatAmount(TextValue(NzText(field)));
}

// Fills the table from the fee-line statement; answers how many lines are stored, which may be
// more than the table holds.
int ReadLines(Gateway& db, const QString& branch, const StudentMonth& key,
              ShownStudentMonth& month) {
    FeeLineTable& table = month.table;
    int n = 0;
    ForEachRow(db, FeeLineStatement(branch, key), [&](const SharedResultSet& row) {
        // The count goes on past the table's end, because Unshown derives the number of lines
        // beyond the grid from it.
        if (++n > FeeLineTable::MaxFeeLines) return;  // counted, not shown
        table.Cell(n, FeeLineTable::FeeKind) = NzText(row.Field(0));
        table.Cell(n, FeeLineTable::FeeName) = NzText(row.Field(1));
        table.Cell(n, FeeLineTable::FeeWay) = NzText(row.Field(2));
        table.Cell(n, FeeLineTable::Amount) = AmountText(row.Field(3));
        table.Cell(n, FeeLineTable::Discount) = AmountText(row.Field(4));
        table.Cell(n, FeeLineTable::LineTotal) = AmountText(row.Field(5));
        table.Cell(n, FeeLineTable::LineRemark) = NzText(row.Field(7));
        // The save writes the same remark on every line of the month, so the first row's is
        // enough. With no listed line the remark stays empty.
        if (n == 1) month.remark = NzText(row.Field(6));
    });
    return n;
}

// Repeated kinds are kept, one entry per answered row, because Unshown adds the length of this
// list to the line count.
QStringList ReadUnlistedKinds(Gateway& db, const QString& branch, const StudentMonth& key) {
    QStringList kinds;
    ForEachRow(db, UnlistedLinesStatement(branch, key),
               [&](const SharedResultSet& row) { kinds.append(NzText(row.Field(0))); });
    return kinds;
}

// The payments themselves, as the save checks them.
std::array<QString, 3> Received(const StudentMonthSnapshot::Rows& payments) {
    // The payments query has no row for a way without payments, so each way starts at "0". A way
    // outside the known ones has a negative index and is passed over.
    std::array<QString, 3> received{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    for (const QVector<QVariant>& row : payments) {
        const QString way = NzText(row.value(0));
        const int index = FeeWayIndex(way);
        if (index >= 0 && !row.value(1).isNull())
            received.at(index) = PlainNumber(TextValue(NzText(row.value(1))));
    }
    return received;
}

// Lines the grid does not show are counted with those it shows.
std::optional<UnshownFeeLines> Unshown(const StudentMonth& key, int listedLines,
                                       const QStringList& unlistedKinds) {
    // With a table of 30 rows, 32 listed lines and one unlisted kind give 2 beyond the grid and 33
    // lines in all. With 12 listed lines the difference is negative and is held at 0, so only
    // unlisted kinds could then make a result.
    const int beyondGrid = std::max(0, listedLines - FeeLineTable::MaxFeeLines);
    if (beyondGrid == 0 && unlistedKinds.isEmpty()) return std::nullopt;
    return UnshownFeeLines{key, listedLines + static_cast<int>(unlistedKinds.size()), beyondGrid,
                           unlistedKinds};
}

}  // namespace

QString ShownStudentMonth::ReceivedTotal() const {
    return FormatAmount(TextValue(received[0]) + TextValue(received[1]) + TextValue(received[2]));
}

int ShownStudentMonth::LinesInUse() const {
    int used = 0;
    // Rows are numbered from 1, so the last one is MaxFeeLines itself. All rows are asked, so a
    // gap between used rows does not end the count.
    for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) used += table.InUse(row);
    return used;
}

ShownStudentMonth ReadShownStudentMonth(Gateway& db, const QString& branch,
                                        const StudentMonth& key) {
    ShownStudentMonth month;
    month.stored = ReadStudentMonth(db, branch, key);
    month.table.WriteLineNumbers();
    const int listedLines = ReadLines(db, branch, key, month);
    month.unshown = Unshown(key, listedLines, ReadUnlistedKinds(db, branch, key));
    month.received = Received(month.stored.payments);
    return month;
}
