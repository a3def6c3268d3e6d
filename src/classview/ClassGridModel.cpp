/*
 * Feeds the class's rows to a Qt view and keeps them in the chosen order. SetRows replaces the
 * list and applies the last sort again, and data shows figures through Text. Sorting goes through
 * Less, Number and Amount, so it compares the values behind the cells and not their formatted
 * text. Text and Heading are static, which lets the CSV export use them without a model.
 */
#include "ClassGridModel.h"

#include <algorithm>

#include "text/TextRoutines.h"

namespace {

// Indexed directly by Column, so the entries must keep the enum's order and number.
const char* const Headings[] = {"學號",     "姓名",     "本月筆數", "1學期收", "2每月收", "3每期收",
                                "總計應收", "合計已收", "合計未收", "已入帳",  "未顯示"};

// Covers the six money columns. Number deals with the count and the two marks before it falls back
// to this, so they do not reach the default.
double Amount(const MonthFigures& figures, int column) {
    switch (column) {
        case ClassGridModel::Way1:
            return figures.receivable[0];
        case ClassGridModel::Way2:
            return figures.receivable[1];
        case ClassGridModel::Way3:
            return figures.receivable[2];
        case ClassGridModel::Receivable:
            return figures.Receivable();
        case ClassGridModel::Received:
            return figures.Received();
        case ClassGridModel::Open:
            return figures.Open();
        default:
            return 0;
    }
}

// What a column other than the number and the name sorts by.
double Number(const MonthFigures& figures, int column) {
    // The two flags become 0 or 1, so ascending order puts the students without the mark first.
    switch (column) {
        case ClassGridModel::Lines:
            return figures.lines;
        case ClassGridModel::Paid:
            return figures.hasPayments;
        case ClassGridModel::Unshown:
            return figures.hasUnshownLines;
        default:
            return Amount(figures, column);
    }
}

QString Mark(bool set) {
    return set ? QStringLiteral("是") : QString();
}

}  // namespace

void ClassGridModel::SetRows(QList<StudentRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    // Sorted after the reset has ended, because sort emits layout signals of its own. A column of
    // -1 means that no sort was asked for yet, and the rows keep the order given.
    if (sortColumn_ >= 0) sort(sortColumn_, sortOrder_);
}

int ClassGridModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ClassGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString ClassGridModel::Text(const MonthFigures& figures, int column) {
    switch (column) {
        case Lines:
            return QString::number(figures.lines);
        case Paid:
            return Mark(figures.hasPayments);
        case Unshown:
            return Mark(figures.hasUnshownLines);
        // MonthFigures holds neither text; data and GridLine take them from the row instead.
        case StudNo:
        case Name:
            return {};
        default:
            return FormatAmount(Amount(figures, column));
    }
}

QString ClassGridModel::Heading(int column) {
    // The column is not checked here: it must lie from 0 to ColumnCount - 1, as headerData makes
    // sure before it calls.
    return QString::fromUtf8(Headings[column]);
}

QVariant ClassGridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const StudentRow& row = rows_.at(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        if (column == StudNo) return row.studNo;
        if (column == Name) return row.name;
        return Text(row.figures, column);
    }
    // Relies on Lines to Open standing together in the enum. The two texts and the two marks fall
    // through to the centred alignment.
    if (role == Qt::TextAlignmentRole && column >= Lines && column <= Open)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

QVariant ClassGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    return Heading(section);
}

bool ClassGridModel::Less(const StudentRow& a, const StudentRow& b, int column) {
    // QString compares by character code, so the number "10" sorts before "9".
    if (column == StudNo) return a.studNo < b.studNo;
    if (column == Name) return a.name < b.name;
    return Number(a.figures, column) < Number(b.figures, column);
}

void ClassGridModel::sort(int column, Qt::SortOrder order) {
    // Qt asks for the unsorted order with column -1. That request is ignored, and the last order
    // stays in force.
    if (column < 0 || column >= ColumnCount) return;
    sortColumn_ = column;
    sortOrder_ = order;
    // Must be emitted before the persistent indexes are read: selections and views may create
    // theirs in answer to this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<QString> keptStudents;
    // Row numbers lose their meaning once the rows move, so each index is remembered by its
    // student.
    for (const QModelIndex& index : before) keptStudents.append(rows_.at(index.row()).studNo);
    std::stable_sort(
        rows_.begin(), rows_.end(), [column, order](const StudentRow& a, const StudentRow& b) {
            // Descending swaps the arguments instead of negating the result, so equal rows still
            // compare as equal. With the stable sort, rows sorted by name and then by an amount
            // stay in name order within the same amount.
            return order == Qt::AscendingOrder ? Less(a, b, column) : Less(b, a, column);
        });
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        // Needs each student number to occur once in the grid. If the student of row 4 moves to
        // row 0, his index (4, 2) becomes (0, 2).
        const auto row = std::find_if(rows_.cbegin(), rows_.cend(), [&](const StudentRow& r) {
            return r.studNo == keptStudents.at(i);
        });
        after.append(index(static_cast<int>(row - rows_.cbegin()), before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
