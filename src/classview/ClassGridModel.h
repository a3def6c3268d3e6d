#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "ClassMonth.h"

// The class's month as a grid: one row per student of the roster, sortable by any column.
class ClassGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        StudNo,
        Name,
        Lines,
        Way1,
        Way2,
        Way3,
        Receivable,
        Received,
        Open,
        Paid,
        Unshown,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(QList<StudentRow> rows);
    const QList<StudentRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A cell's text as the grid, the totals line and the export show it.
    static QString Text(const MonthFigures& figures, int column);
    static QString Heading(int column);

  private:
    // The order of a column: numbers as numbers, texts as texts.
    static bool Less(const StudentRow& a, const StudentRow& b, int column);

    QList<StudentRow> rows_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
