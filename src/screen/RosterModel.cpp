/*
 * Keeps the roster's rows as arrays of three texts and serves them to Qt views, with the same two
 * colours for every cell. Qt's side counts rows from 0, while AppendRow answers, and Row takes,
 * numbers from 1. A new model holds one blank row but Clear leaves none, so Row may be called
 * again only after rows have been appended.
 */
#include "RosterModel.h"

#include "look/VbColor.h"

namespace {

// Number and name are centred, heading and cells alike.
Qt::Alignment Alignment(int column) {
    return column == RosterModel::StartDate ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                            : Qt::Alignment(Qt::AlignCenter);
}

}  // namespace

RosterModel::RosterModel(QObject* parent) : QAbstractTableModel(parent) {
    rows_.append(Cells{});  // the roster always has a data row
}

int RosterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : DataRows();
}

int RosterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RosterModel::data(const QModelIndex& index, int role) const {
    // An index that is invalid, out of range or of another model gets an empty value, so both at()
    // calls below stay within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    switch (role) {
        case Qt::DisplayRole:
            return rows_.at(index.row()).at(index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Alignment(index.column()));
        case Qt::BackgroundRole:
            return VbColor(0x00C0FFC0);
        case Qt::ForegroundRole:
            return VbColor(0x00FF0000);
        default:
            return {};
    }
}

QVariant RosterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const std::array<QString, ColumnCount> headings{QStringLiteral(" 學生編號 "),
                                                           QStringLiteral("     學生姓名    "),
                                                           QStringLiteral("就讀日")};
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return headings.at(section);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Alignment(section));
    return {};
}

void RosterModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int RosterModel::AppendRow(const Cells& cells) {
    const int row = DataRows();
    beginInsertRows({}, row, row);
    rows_.append(cells);
    endInsertRows();
    // With two rows stored before, the new one has index 2 and the answer is 3.
    return row + 1;
}

void RosterModel::AppendRows(const QList<Cells>& rows) {
    if (rows.isEmpty()) return;
    const int first = DataRows();
    // Both ends are inclusive: three rows added to five are announced as 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.append(rows);
    endInsertRows();
}
