#pragma once

struct ScreenContext;

// Removing everything stored for the chosen student in the chosen class and fee month: the fee
// lines (TFT08) and the summary rows of every fee way (TFM05), with the processing flag set back
// when stored "Z1" lines existed. Payments do not prevent it; the screen keeps what it shows.
// One piece of work in the student month's turn: on any failure nothing of it stays done.
class FeeDeletion {
  public:
    explicit FeeDeletion(ScreenContext& context) : context_(context) {}

    void DeleteStudentFees();

  private:
    bool CheckInput();
    bool Confirmed();
    bool Delete();

    ScreenContext& context_;
};
