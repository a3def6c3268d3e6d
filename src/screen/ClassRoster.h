#pragma once

#include <QString>

struct ScreenContext;
class FeeLines;
class RosterModel;
class SavePrompt;

// The students of the chosen class in the committed fee month, and the current student.
class ClassRoster {
  public:
    ClassRoster(ScreenContext& context, RosterModel& roster, FeeLines& feeLines)
        : context_(context), roster_(roster), feeLines_(feeLines) {}

    // Asked before another student's fee lines replace unsaved edits.
    void SetSavePrompt(SavePrompt* prompt) { savePrompt_ = prompt; }

    void LoadRoster();
    // The current row of the roster has changed to row (0 is the heading), by the person or
    // by the program. Unsaved edits are offered for saving first; when that save does not
    // complete, the roster stays on the current student.
    void RowChanged(int row);

  private:
    int ReadRoster();
    void ChooseRow(int row);
    void ShowStudent(int row);

    ScreenContext& context_;
    RosterModel& roster_;
    FeeLines& feeLines_;
    SavePrompt* savePrompt_ = nullptr;
};
