#pragma once

struct ScreenContext;
struct StudentMonthWrite;
class FeeLines;

// Removing everything stored for the chosen student in the chosen class and fee month: the fee
// lines (TFT08) and the summary rows of every fee way (TFM05), with the processing flag set back
// when stored "Z1" lines existed. A month with payments is not deleted: they are deleted first,
// in the payment program. One piece of work in the student month's turn, over the month as it
// was shown: on any failure or change by someone else nothing of it is done. Afterwards the
// screen shows the month as it now is.
class FeeDeletion {
  public:
    FeeDeletion(ScreenContext& context, FeeLines& feeLines)
        : context_(context), feeLines_(feeLines) {}

    void DeleteStudentFees();

  private:
    bool CheckInput();
    bool CheckPayments();
    bool Confirmed();
    StudentMonthWrite Delete();
    void Tell(const StudentMonthWrite& write);

    ScreenContext& context_;
    FeeLines& feeLines_;
};
