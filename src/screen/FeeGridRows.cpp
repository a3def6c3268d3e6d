/*
 * Translates between bookmarks and rows and copies runs of table lines for the grid. A fetch steps
 * away from its start bookmark before it reads, so the start row itself is not returned. Rows
 * count from 0 here and from 1 in the table; CellAt makes the shift.
 */
#include "FeeGridRows.h"

#include <algorithm>

#include "fees/FeeLineTable.h"
#include "text/TextRoutines.h"

namespace {

bool IsNullBookmark(const QVariant& bookmark) {
    return bookmark.isNull() || bookmark.toString().trimmed().isEmpty();
}

// Far enough out that a step of one still lands outside, unlike -1 and 30, from which a step leads
// to the first or last row.
constexpr int OutsideRows = -2000;

bool IsTableRow(int row) {
    return row >= 0 && row < FeeLineTable::MaxFeeLines;
}

// The row step rows (+1 or -1) after `row`, or OutsideRows past either end.
int NeighbourRow(int row, int step) {
    return IsTableRow(row + step) ? row + step : OutsideRows;
}

// The table text at a 0-based row and grid column, or null for a request outside the grid.
QVariant CellAt(const FeeLineTable& table, int row, int gridColumn) {
    if (gridColumn < 0 || gridColumn >= FeeLineTable::FeeGridColumns || !IsTableRow(row)) return {};
    return table.Cell(row + 1, gridColumn + 1);
}

}  // namespace

QVariant BookmarkForRow(qint32 row) {
    return QString::number(row);
}

int RowForBookmark(const QVariant& bookmark, bool backwards) {
    if (IsNullBookmark(bookmark)) return backwards ? FeeLineTable::MaxFeeLines : -1;
    const double value = TextValue(bookmark.toString());
    if (value < 0 || value >= FeeLineTable::MaxFeeLines) return OutsideRows;
    // The cast cuts a fraction, so a value of 4.7 names row 4.
    return static_cast<int>(value);
}

QVariant NeighbourBookmark(const QVariant& bookmark, int step) {
    const int row = NeighbourRow(RowForBookmark(bookmark, step < 0), step);
    return IsTableRow(row) ? BookmarkForRow(row) : QVariant();
}

QVariant FeeCellText(const FeeLineTable& table, const QVariant& bookmark, int gridColumn) {
    return CellAt(table, RowForBookmark(bookmark, false), gridColumn);
}

// NeighbourBookmark and FeeCellText on the row itself: each bookmark is read once.
QList<FetchedRow> FetchRows(const FeeLineTable& table, const QVariant& start, bool backwards,
                            int rowCount, int columnCount) {
    const int step = backwards ? -1 : 1;
    QList<FetchedRow> rows;
    // Only the reservation is clamped, against a negative or huge request; the loop ends by itself
    // at the table's edge.
    rows.reserve(std::clamp(rowCount, 0, int(FeeLineTable::MaxFeeLines)));
    int row = RowForBookmark(start, backwards);
    for (int k = 0; k < rowCount; ++k) {
        // From bookmark "27" forwards, a request for five rows yields 28 and 29 and stops;
        // backwards it yields 26 down to 22.
        row = NeighbourRow(row, step);
        if (!IsTableRow(row)) break;
        FetchedRow& fetched = rows.emplace_back(FetchedRow{BookmarkForRow(row), {}});
        fetched.cells.reserve(columnCount);
        for (int column = 0; column < columnCount; ++column)
            fetched.cells.append(CellAt(table, row, column).toString());
    }
    return rows;
}
