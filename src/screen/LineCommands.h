#pragma once

struct ScreenContext;
class FeeLineTable;
class FeeLines;

// Inserting an empty fee line and deleting one, at the grid's current line; the line numbers
// stay where they are.
class LineCommands {
  public:
    LineCommands(ScreenContext& context, FeeLineTable& table, FeeLines& feeLines)
        : context_(context), table_(table), feeLines_(feeLines) {}

    // The lines from row on move down one; row becomes empty. Refused with a message, and
    // nothing changed, while the last line is in use: it would fall off the table.
    void AddLine(int row);
    // The lines after row move up one; the last line becomes empty.
    void DeleteLine(int row);

  private:
    void CopyLine(int from, int to);

    ScreenContext& context_;
    FeeLineTable& table_;
    FeeLines& feeLines_;
};
