#pragma once

#include <QString>

struct ScreenContext;
class FeeLineTable;
class FeeLines;

// What happens to a fee grid cell the person has edited, before the grid takes it: the text
// is written into the fee line table, checked and completed there (a fee kind is looked up,
// amounts are normalised), and the totals follow.
class CellAcceptance {
  public:
    CellAcceptance(ScreenContext& context, FeeLineTable& table, FeeLines& feeLines)
        : context_(context), table_(table), feeLines_(feeLines) {}

    // The edited text of a grid column (1 to 7) of a table row (1 to 30). Answers false when
    // the text is refused: the cell stays in editing and the table keeps its earlier value.
    bool Accept(int row, int gridColumn, const QString& edited);

    static const QString& UnknownFeeKind();

  private:
    // found: the look-up's answer for the code (name, way, amount, the code as held).
    void AcceptFeeKind(int row, const QString& typed, const QString& upper, QString found);
    bool AcceptNumber(int row, int column, const QString& upper, const QString& earlier);

    ScreenContext& context_;
    FeeLineTable& table_;
    FeeLines& feeLines_;
};
