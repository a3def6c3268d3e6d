#include "FeeGridRows.h"

#include <algorithm>

#include "FeeLineTable.h"
#include "text/TextRoutines.h"

namespace {

bool IsNullBookmark(const QVariant& bookmark) {
    return bookmark.isNull() || bookmark.toString().trimmed().isEmpty();
}

constexpr int OutsideRows = -2000;

}  // namespace

QVariant BookmarkForRow(qint32 row) {
    return QString::number(row);
}

int RowForBookmark(const QVariant& bookmark, bool backwards) {
    if (IsNullBookmark(bookmark)) return backwards ? FeeLineTable::MaxFeeLines : -1;
    const double value = TextValue(bookmark.toString());
    if (value < 0 || value >= FeeLineTable::MaxFeeLines) return OutsideRows;
    return static_cast<int>(value);
}

QVariant NeighbourBookmark(const QVariant& bookmark, int step) {
    const int row = RowForBookmark(bookmark, step < 0) + step;
    if (row < 0 || row >= FeeLineTable::MaxFeeLines) return {};
    return BookmarkForRow(row);
}

QVariant FeeCellText(const FeeLineTable& table, const QVariant& bookmark, int gridColumn) {
    const int row = RowForBookmark(bookmark, false);
    if (gridColumn < 0 || gridColumn >= FeeLineTable::FeeGridColumns) return {};
    if (row < 0 || row >= FeeLineTable::MaxFeeLines) return {};
    return table.Cell(row + 1, gridColumn + 1);
}

QList<FetchedRow> FetchRows(const FeeLineTable& table, const QVariant& start, bool backwards,
                            int rowCount, int columnCount) {
    // The walk of NeighbourBookmark and FeeCellText, with each bookmark read once.
    const int step = backwards ? -1 : 1;
    const int cellColumns = std::min(columnCount, int(FeeLineTable::FeeGridColumns));
    QList<FetchedRow> rows;
    rows.reserve(std::clamp(rowCount, 0, int(FeeLineTable::MaxFeeLines)));
    int row = RowForBookmark(start, backwards);
    for (int k = 0; k < rowCount; ++k) {
        row += step;
        if (row < 0 || row >= FeeLineTable::MaxFeeLines) break;
        FetchedRow& fetched = rows.emplace_back(FetchedRow{BookmarkForRow(row), {}});
        fetched.cells.reserve(columnCount);
        for (int column = 0; column < cellColumns; ++column)
            fetched.cells.append(table.Cell(row + 1, column + 1));
        for (int column = cellColumns; column < columnCount; ++column)
            fetched.cells.append(QString());
    }
    return rows;
}
