#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <array>

// The class roster: student number, name and (hidden) start date per row. Rows are counted
// from 1 as on screen, row 0 being the heading.
class RosterModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { StudNo = 0, Name = 1, StartDate = 2, ColumnCount = 3 };
    using Cells = std::array<QString, ColumnCount>;

    explicit RosterModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Cuts the roster down to its heading row.
    void Clear();
    // Appends a data row and answers its number.
    int AppendRow(const Cells& cells);
    // Appends data rows in one insertion: a view lays itself out once, not once a row.
    void AppendRows(const QList<Cells>& rows);
    int DataRows() const { return static_cast<int>(rows_.size()); }
    // The cells of data row 1 to DataRows().
    const Cells& Row(int row) const { return rows_.at(row - 1); }

  private:
    QList<Cells> rows_;
};
