#pragma once

#include <QString>
#include <array>

// The texts behind the fee grid: rows 1 to 30 are the fee lines in display order, columns 1 to
// 8 line number, fee kind, fee name, fee way, amount, discount, line total and line remark.
// Row 0 and column 0 are never used. A line is in use when its fee kind is not empty.
class FeeLineTable {
  public:
    static constexpr int MaxFeeLines = 30;
    static constexpr int FeeGridColumns = 8;  // the last column

    enum Column {
        LineNo = 1,
        FeeKind = 2,
        FeeName = 3,
        FeeWay = 4,
        Amount = 5,
        Discount = 6,
        LineTotal = 7,
        LineRemark = 8,
    };

    QString& Cell(int row, int column) { return cells_.at(row).at(column); }
    const QString& Cell(int row, int column) const { return cells_.at(row).at(column); }
    bool InUse(int row) const { return !Cell(row, FeeKind).isEmpty(); }

    // Line numbers "0001" to "0030" into column 1; written once, never cleared.
    void WriteLineNumbers();
    // Empties columns 2 to 8 of every line; the line numbers stay.
    void Clear();
    // Empties columns 2 to 8 of one line.
    void ClearLine(int row);

  private:
    std::array<std::array<QString, FeeGridColumns + 1>, MaxFeeLines + 1> cells_;
};
