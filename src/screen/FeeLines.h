#pragma once

#include <QString>
#include <QStringList>

#include "data/StudentMonthSnapshot.h"

struct ScreenContext;
class FeeGridModel;
class FeeLineTable;

// The fee-line statement: the stored lines of a student month that have a fee kind of the
// branch, by fee way and fee kind.
QString FeeLineStatement(const QString& branch, const StudentMonth& key);
// The stored lines of a student month whose fee kind the branch does not list, by fee kind.
QString UnlistedLinesStatement(const QString& branch, const StudentMonth& key);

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
