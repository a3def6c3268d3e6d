/*
 * Checks the class grid from stored rows to cell texts. Each test gets a freshly seeded database,
 * reads the month with ReadClassMonth, hands the rows to a ClassGridModel through SetRows and
 * compares whole columns in the order shown. A model tester is attached before the rows arrive, so
 * a reset or a sort that breaks Qt's model rules ends the run as well.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "ClassFixture.h"
#include "ClassGridModel.h"
#include "ClassMonth.h"

namespace {

class ClassGridTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(f.Database());
        f.Seed();
        const QString m = ClassFixture::Month;
        f.PartlyPaidMonth();
        f.Stored(m, "S2", "0002", "X9", "1", "999");  // a kind the branch does not list
        f.Stored(m, "S4", "0001", "A1", "1", "100");
    }
    ClassFixture f{{QStringLiteral("sqlite")}};
};

QStringList Column(const ClassGridModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.data(model.index(row, column)).toString());
    return texts;
}

// Every student of the roster, also those without lines, with his figures and marks.
TEST_F(ClassGridTest, ListsTheRosterWithEachMonthsFigures) {
    ClassGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetRows(ReadClassMonth(f.Db(), "01", "C1", ClassFixture::Month));

    EXPECT_EQ(Column(model, ClassGridModel::StudNo), (QStringList{"S1", "S2", "S3", "S4"}));
    EXPECT_EQ(Column(model, ClassGridModel::Lines), (QStringList{"2", "2", "0", "1"}));
    // S2's 999 of kind X9 counts as a line but enters no sum, so his way 1 stays 0.
    EXPECT_EQ(Column(model, ClassGridModel::Way1), (QStringList{"2,500", "0", "0", "100"}));
    EXPECT_EQ(Column(model, ClassGridModel::Way3), (QStringList{"0", "800", "0", "0"}));
    EXPECT_EQ(Column(model, ClassGridModel::Receivable), (QStringList{"3,700", "800", "0", "100"}));
    EXPECT_EQ(Column(model, ClassGridModel::Received), (QStringList{"2,500", "0", "0", "0"}));
    EXPECT_EQ(Column(model, ClassGridModel::Open), (QStringList{"1,200", "800", "0", "100"}));
    // The mark tells that a payment exists, not that the month is settled: S1 still owes 1,200.
    EXPECT_EQ(Column(model, ClassGridModel::Paid), (QStringList{"是", "", "", ""}));
    EXPECT_EQ(Column(model, ClassGridModel::Unshown), (QStringList{"", "是", "", ""}));

    const MonthFigures totals = ClassTotals(model.Rows());
    EXPECT_EQ(ClassGridModel::Text(totals, ClassGridModel::Receivable), QStringLiteral("4,600"));
    EXPECT_EQ(ClassGridModel::Text(totals, ClassGridModel::Open), QStringLiteral("2,100"));
}

// Sorting by any column orders numbers as numbers, keeps ties in roster order, and survives a
// new read of the grid.
TEST_F(ClassGridTest, SortsByAnyColumn) {
    ClassGridModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetRows(ReadClassMonth(f.Db(), "01", "C1", ClassFixture::Month));
    const QPersistentModelIndex s2 = model.index(1, ClassGridModel::StudNo);

    model.sort(ClassGridModel::Open, Qt::DescendingOrder);
    // As texts, "1,200" would sort below "100" and "800" and put S1 third.
    EXPECT_EQ(Column(model, ClassGridModel::StudNo), (QStringList{"S1", "S2", "S4", "S3"}));
    EXPECT_EQ(s2.data().toString(), QStringLiteral("S2"));
    model.sort(ClassGridModel::Name, Qt::AscendingOrder);
    // Names follow code points: 張 U+5F35, 李 U+674E, 王 U+738B, 陳 U+9673.
    EXPECT_EQ(Column(model, ClassGridModel::StudNo), (QStringList{"S3", "S2", "S1", "S4"}));
    model.sort(ClassGridModel::Lines, Qt::AscendingOrder);
    // S1 and S2 tie at 2 lines; S2 leads because the sort by name had put him ahead.
    EXPECT_EQ(Column(model, ClassGridModel::StudNo), (QStringList{"S3", "S4", "S2", "S1"}));

    f.Stored(ClassFixture::Month, "S3", "0001", "A1", "1", "5000");
    model.SetRows(ReadClassMonth(f.Db(), "01", "C1", ClassFixture::Month));
    // SetRows applies the Lines order again to rows in roster order: S3 now ties with S4 at 1, and
    // S1 is back ahead of S2.
    EXPECT_EQ(Column(model, ClassGridModel::StudNo), (QStringList{"S3", "S4", "S1", "S2"}));
    model.sort(ClassGridModel::Receivable, Qt::DescendingOrder);
    EXPECT_EQ(Column(model, ClassGridModel::StudNo).first(), QStringLiteral("S3"));
}

}  // namespace
