#pragma once

#include <optional>

#include "StudentMonth.h"
#include "UnshownFeeLines.h"

struct ScreenContext;
class FeeLineTable;

// The current student's fee lines, remark and received sums, and the totals computed from
// them. Loading also keeps the snapshot of the student month that a save compares with.
class FeeLines {
  public:
    FeeLines(ScreenContext& context, FeeLineTable& table) : context_(context), table_(table) {}

    void LoadFeeLines();
    void ComputeTotals();

  private:
    StudentMonth CurrentStudentMonth() const;
    void WarnUnshownLines(const std::optional<UnshownFeeLines>& unshown);

    ScreenContext& context_;
    FeeLineTable& table_;
};
