#pragma once

#include <QString>
#include <optional>

#include "data/SqlStatement.h"

struct ScreenContext;
class CellAcceptance;
class FeeLineTable;
class FeeLines;
class PickerModel;

// The list statement: the branch's fee kinds whose code begins with prefix (all of them for
// an empty prefix), never the codes the system gives (beginning with Z), by code.
SqlStatement PickerStatement(const QString& branch, const QString& prefix);

// The code picker of the fee kind cell: the fee kinds listed for what the cell holds, and the
// choice of one written into the current fee line.
class PickerList {
  public:
    PickerList(ScreenContext& context, FeeLineTable& table, FeeLines& feeLines, PickerModel& model,
               CellAcceptance& acceptance)
        : context_(context),
          table_(table),
          feeLines_(feeLines),
          model_(model),
          acceptance_(acceptance) {}

    // The button of a grid column's cell in a table row was pressed; the cell showed text.
    void Open(int row, int gridColumn, const QString& cellText);
    void LoadPickerList(const SqlStatement& statement);
    // Takes list row (0-based) into the table row; the discount and line remark stay.
    void Choose(int pickerRow, int row);
    // The list closed without a choice: a text the person had typed into the cell is taken
    // as leaving the cell takes it, so that the line never holds a code that was not looked up.
    void Dismiss();

    // The fee kinds found and the empty row.
    int PickerRowCount() const;

  private:
    void PutBackEarlier();

    ScreenContext& context_;
    FeeLineTable& table_;
    FeeLines& feeLines_;
    PickerModel& model_;
    CellAcceptance& acceptance_;

    struct TypedText {
        int row;
        int gridColumn;
        QString text;
        QString earlier;  // what the line held there before
    };
    std::optional<TypedText> typed_;  // what the cell held at the opening, when it was typed
};
