#pragma once

#include <QString>
#include <QStringList>

#include "StudentMonthSnapshot.h"

struct ScreenContext;
class FeeGridModel;
class FeeLineTable;

// The current student's fee lines, remark and received sums, and the totals computed from
// them. Loading also keeps the snapshot of the student month that a save compares with.
class FeeLines {
  public:
    FeeLines(ScreenContext& context, FeeLineTable& table, FeeGridModel& grid)
        : context_(context), table_(table), grid_(grid) {}

    void LoadFeeLines();
    void ComputeTotals();

  private:
    StudentMonth CurrentStudentMonth() const;
    int ReadLines(const QString& statement);
    QStringList ReadUnlistedKinds(const QString& statement);
    void ShowReceived(const StudentMonthSnapshot::Rows& payments);
    void WarnUnshownLines(int listedLines, const QStringList& unlistedKinds);

    ScreenContext& context_;
    FeeLineTable& table_;
    FeeGridModel& grid_;
};
