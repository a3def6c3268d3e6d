#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

class FeeLineTable;

// The fee grid's reading side. The grid keeps no data: it names rows by bookmarks (a row's
// 0-based index as decimal text) and fetches them from the fee line table. A null or empty
// bookmark stands before the first row when reading forwards and after the last backwards.

QVariant BookmarkForRow(qint32 row);

// The 0-based row of a bookmark (its numeric value, blanks ignored); for a null bookmark 30
// when backwards, else -1; -2000 when the value lies outside 0 to 29.
int RowForBookmark(const QVariant& bookmark, bool backwards);

// The bookmark step rows (+1 or -1) away, or null past either end.
QVariant NeighbourBookmark(const QVariant& bookmark, int step);

// The table text the grid shows at a bookmark's row and a grid column (0 to 7), or null for a
// request outside the grid.
QVariant FeeCellText(const FeeLineTable& table, const QVariant& bookmark, int gridColumn);

// One row handed to the grid: its bookmark and its cell texts by grid column.
struct FetchedRow {
    QVariant bookmark;
    QStringList cells;
};

// Up to rowCount rows of columnCount cells next to start, in reading order (backwards towards
// the first row); null cells become empty texts.
QList<FetchedRow> FetchRows(const FeeLineTable& table, const QVariant& start, bool backwards,
                            int rowCount, int columnCount);
