/*
 * Serves the grid from a fetched copy of the fee lines. The copy is empty until ReRead fills it,
 * and the texts come from it, so a change in the table shows only after a new fetch; the colour of
 * negative lines alone is looked up in the live table. Edits do not touch the copy: setData passes
 * them to the acceptance, and Refresh compares copy and table to decide whether to fetch and
 * redraw. The table is held by reference and must outlive the model.
 */
#include "FeeGridModel.h"

#include "FeeGridColumns.h"
#include "FeeLineTable.h"
#include "VbColor.h"
#include "text/TextRoutines.h"

FeeGridModel::FeeGridModel(const FeeLineTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int FeeGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FeeLineTable::MaxFeeLines;
}

int FeeGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FeeLineTable::FeeGridColumns;
}

QVariant FeeGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !checkIndex(index)) return {};
    const FeeGridColumn& column = FeeGridLayout().at(index.column());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The row count is fixed, so the view asks for rows before the first fetch has
            // supplied them; they show as empty.
            if (index.row() >= rows_.size()) return QString();
            return rows_.at(index.row()).cells.value(index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(column.alignment);
        case Qt::BackgroundRole:
            // The red of a negative line goes before the column's own background.
            if (column.styledPerCell && NegativeLine(index.row())) return ScreenColor::LightRed;
            return column.back.isValid() ? QVariant(column.back) : QVariant();
        case Qt::ForegroundRole:
            return column.text.isValid() ? QVariant(column.text) : QVariant();
        default:
            return {};
    }
}

QVariant FeeGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= FeeLineTable::FeeGridColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString(FeeGridLayout().at(section).caption).replace(u'\r', u'\n');
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags FeeGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index)) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!FeeGridLayout().at(index.column()).locked) flags |= Qt::ItemIsEditable;
    return flags;
}

bool FeeGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !acceptance_) return false;
    if (!index.isValid() || !checkIndex(index)) return false;
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    // The acceptance counts rows from 1 but columns from 0: the grid's first row, second column
    // arrives as row 1, column 1. Its false answer makes the delegate remember the cell as
    // refused.
    return acceptance_(index.row() + 1, index.column(), value.toString());
}

void FeeGridModel::ReRead() {
    // Choosing a class reads the same lines twice: rows the table still holds are kept.
    if (!HoldsTable())
        rows_ =
            FetchRows(table_, {}, false, FeeLineTable::MaxFeeLines, FeeLineTable::FeeGridColumns);
    Repaint();
}

// Whether the fetched rows are every row of the table with the texts it holds now.
bool FeeGridModel::HoldsTable() const {
    if (rows_.size() != FeeLineTable::MaxFeeLines) return false;
    for (int row = 0; row < FeeLineTable::MaxFeeLines; ++row)
        for (int column = 0; column < FeeLineTable::FeeGridColumns; ++column) {
            const QString& held = rows_.at(row).cells.at(column);
            const QString& now = table_.Cell(row + 1, column + 1);
            // QString compares null and empty as equal, so nullness is checked apart: a cell that
            // went from null to empty counts as changed.
            if (held != now || held.isNull() != now.isNull()) return false;
        }
    return true;
}

void FeeGridModel::Refresh() {
    if (!HoldsTable()) ReRead();
}

void FeeGridModel::Repaint() {
    // The view also reloads an open editor lying in the changed range, through the delegate's
    // setEditorData, and that replaces what was typed.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The style of a cell follows the table, not the fetched rows: a line whose total is negative.
bool FeeGridModel::NegativeLine(int gridRow) const {
    if (gridRow >= rows_.size()) return false;
    // Bookmarks name 0-based rows and the table counts from 1: bookmark "4" leads to table row 5.
    const int row = RowForBookmark(rows_.at(gridRow).bookmark, false) + 1;
    return AmountValue(table_.Cell(row, FeeLineTable::LineTotal)) < 0;
}
