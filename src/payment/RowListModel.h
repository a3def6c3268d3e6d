/*
 * Keeps its own copies of the headings and the rows and answers the view's questions from them,
 * leaving only the cell contents to the subclass. Show replaces the whole list, and data checks
 * the row number before it hands that row to Cell.
 */
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// A read-only table over a list of rows, one column per heading; the subclass says what each
// cell shows.
template <class Row>
class RowListModel : public QAbstractTableModel {
  public:
    explicit RowListModel(QStringList headings, QObject* parent = nullptr)
        : QAbstractTableModel(parent), headings_(std::move(headings)) {}

    void Show(const QList<Row>& rows) {
        // The reset makes attached views drop their current row and selection, so a caller that
        // wants a row marked has to choose it again after Show.
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(headings_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows_.size()) return {};
        return Cell(rows_.at(index.row()), index.column(), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return headings_.value(section);
    }

  protected:
    virtual QVariant Cell(const Row& row, int column, int role) const = 0;

  private:
    QStringList headings_;
    QList<Row> rows_;
};
