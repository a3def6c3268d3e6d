#pragma once

// What the screen's commands ask of the window itself.
class CommandWindow {
  public:
    virtual ~CommandWindow() = default;
    // The fee grid's commit request: the cell being edited goes to the table.
    virtual void CommitGridEdit() = 0;
    // The fee line (1 to 30) of the fee grid's current cell.
    virtual int CurrentFeeRow() const = 0;
    virtual void HideWindow() = 0;
    virtual void ShowWindow() = 0;
    // Ends the program with status 0 once the running handler has returned.
    virtual void EndProgram() = 0;
};
