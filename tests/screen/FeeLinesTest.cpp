/*
 * Checks how one student's fee lines of a month are read from the database into the line table and
 * summed into the totals on screen, without a window. A test stores lines and payments first, lets
 * ScreenLogic load them through the choice of month and class, and then reads the table and the
 * state. Months are stored in the western calendar and chosen in the ROC one: 94/06 is 200506, as
 * 94 + 1911 = 2005.
 */
#include <gtest/gtest.h>

#include "ScreenLogic.h"

namespace {

class FeeLinesTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        // The class has a start date and an empty end date, and S1 is its one student, so choosing
        // the class is enough to bring up S1's lines.
        db.Class(QStringLiteral("C1"), QStringLiteral("甲班"), QStringLiteral("94"),
                 QStringLiteral("20050101"), QStringLiteral(""));
        db.Student(QStringLiteral("S1"), QStringLiteral("王小明"));
        db.Enrol(QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("20050101"));
        for (const char* kind : {"A1", "A2", "B1", "C1", "D1"})
            db.FeeKind(QString::fromLatin1(kind), QStringLiteral("費") + QString::fromLatin1(kind));
    }
    // The discount is a signed amount that is added: 3000 with -500 makes a line total of 2,500.
    // The remark goes through fromUtf8 because it holds Chinese; the other values are plain Latin
    // text.
    void Line(const char* seq, const char* kind, const char* way, const char* amount,
              const char* discount, const char* remark = "") {
        db.Line(QStringLiteral("C1"), QStringLiteral("200506"), QStringLiteral("S1"),
                QString::fromLatin1(seq), QString::fromLatin1(kind), QString::fromLatin1(way),
                QString::fromLatin1(amount), QString::fromLatin1(discount), QStringLiteral("0"),
                QString::fromUtf8(remark));
    }
    void Load() { logic.ChooseClass(QStringLiteral("94/06"), QStringLiteral("C1")); }
    QString Cell(int row, int column) { return logic.table.Cell(row, column); }

    // Must stay above logic, which is built on it and has to be destroyed before it.
    ScreenDatabase db;
    ScreenLogic logic{db.Db()};
};

TEST_F(FeeLinesTest, LinesComeByFeeWayThenKindAndTheTotalsFollow) {
    // The lines are stored in an order that follows neither way nor kind, so the order seen later
    // can only come from the sorting.
    Line("0001", "B1", "2", "1200", "0", "第一筆");
    Line("0002", "C1", "1", "3000", "-500", "第二筆");
    Line("0003", "A2", "3", "800", "");
    Line("0004", "A1", "1", "1000", "0", "首行備註");
    Line("0005", "ZZ", "1", "9999", "0");  // no fee kind of the branch: not shown
    Line("0006", "D1", "4", "700", "-100");
    db.Received(QStringLiteral("C1"), QStringLiteral("200506"), QStringLiteral("S1"),
                QStringLiteral("1"), QStringLiteral("1000"));
    db.Received(QStringLiteral("C1"), QStringLiteral("200506"), QStringLiteral("S1"),
                QStringLiteral("3"), QStringLiteral("500.4"));
    Load();

    // Way 1 gives A1 and C1, then come B1 of way 2, A2 of way 3 and D1 of way 4. The empty sixth
    // entry shows that ZZ takes up no row.
    const QStringList kinds{"A1", "C1", "B1", "A2", "D1", ""};
    for (int row = 1; row <= kinds.size(); ++row)
        EXPECT_EQ(Cell(row, FeeLineTable::FeeKind), kinds.at(row - 1)) << row;
    EXPECT_EQ(Cell(2, FeeLineTable::FeeName), QStringLiteral("費C1"));
    EXPECT_EQ(Cell(2, FeeLineTable::Amount), QStringLiteral("3,000"));
    EXPECT_EQ(Cell(2, FeeLineTable::Discount), QStringLiteral("-500"));
    EXPECT_EQ(Cell(2, FeeLineTable::LineTotal), QStringLiteral("2,500"));
    EXPECT_EQ(Cell(4, FeeLineTable::Discount), QString());  // a null discount stays empty
    EXPECT_EQ(Cell(4, FeeLineTable::LineTotal), QStringLiteral("800"));
    EXPECT_EQ(Cell(5, FeeLineTable::LineTotal), QStringLiteral("600"));  // way 4: in no sum

    const ScreenState& s = logic.state;
    EXPECT_EQ(s.txtREMK, QStringLiteral("首行備註"));  // of the first line shown, not stored
    // Way 1 is 1,000 + 2,500; the 9,999 of ZZ is not in it. The whole sum is 3,500 + 1,200 + 800 =
    // 5,500, without the 600 of way 4.
    EXPECT_EQ(s.txtTOT1_AMT, QStringLiteral("3,500"));
    EXPECT_EQ(s.txtTOT2_AMT, QStringLiteral("1,200"));
    EXPECT_EQ(s.txtTOT3_AMT, QStringLiteral("800"));
    EXPECT_EQ(s.txtTOT12_AMT, QStringLiteral("5,500"));
    EXPECT_EQ(s.txtPAY_AMT1, QStringLiteral("1000"));
    EXPECT_EQ(s.txtPAY_AMT2, QStringLiteral("0"));
    EXPECT_EQ(s.txtPAY_AMT3, QStringLiteral("500.4"));
    // The single payments stay as stored, but their sum 1000 + 500.4 is shown rounded. What is
    // left open is 5,500 less that sum, shown as 4,000.
    EXPECT_EQ(s.txtPAY_AMT_TOT, QStringLiteral("1,500"));
    EXPECT_EQ(s.txtGRAND_TOT, QStringLiteral("4,000"));
    // Filling the remark and the totals while loading must not count as an edit.
    EXPECT_EQ(s.Changed, 0);
    EXPECT_EQ(logic.status.Text(), QString());
}

TEST_F(FeeLinesTest, ReceivedWithoutLinesLeavesTheWholeSumOpenAsNegative) {
    db.Received(QStringLiteral("C1"), QStringLiteral("200506"), QStringLiteral("S1"),
                QStringLiteral("2"), QStringLiteral("1500"));
    Load();
    EXPECT_EQ(logic.state.txtTOT12_AMT, QStringLiteral("0"));
    EXPECT_EQ(logic.state.txtPAY_AMT_TOT, QStringLiteral("1,500"));
    EXPECT_EQ(logic.state.txtGRAND_TOT, QStringLiteral("-1,500"));
}

TEST_F(FeeLinesTest, NoStudentGivesEmptyLinesAndZeroTotals) {
    // Old values are set first, so the checks below prove that loading clears them and that they
    // were not merely empty from the start.
    logic.state.Changed = 1;
    logic.state.txtREMK = QStringLiteral("old");
    logic.feeLines.LoadFeeLines();
    logic.feeLines.ComputeTotals();
    // Without a student there is nothing to ask for, so no statement may reach the database.
    EXPECT_TRUE(db.Db().statements.isEmpty());
    EXPECT_FALSE(logic.table.InUse(1));
    EXPECT_EQ(logic.state.txtREMK, QString());
    for (const QString* total : {&logic.state.txtTOT12_AMT, &logic.state.txtPAY_AMT_TOT,
                                 &logic.state.txtGRAND_TOT, &logic.state.txtPAY_AMT2})
        EXPECT_EQ(*total, QStringLiteral("0"));
    EXPECT_EQ(logic.state.Changed, 0);
    EXPECT_EQ(logic.status.Text(), QString());
}

TEST_F(FeeLinesTest, AMonthOfMoreLinesThanTheGridShowsTheFirstAndIsRemembered) {
    // Odd lines are A1 and even ones B1, all of way 1, which makes 16 of each kind; the 30 shown
    // are the 16 of A1 and the first 14 of B1.
    for (int n = 1; n <= 32; ++n) {
        const QString seq = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        db.Line(QStringLiteral("C1"), QStringLiteral("200506"), QStringLiteral("S1"), seq,
                n % 2 ? QStringLiteral("A1") : QStringLiteral("B1"), QStringLiteral("1"),
                QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("100"));
    }
    Load();  // loaded twice: by the roster's row change and by the class choice
    EXPECT_TRUE(logic.table.InUse(30));
    // The total covers the lines shown, 30 x 100, and not all 32.
    EXPECT_EQ(logic.state.txtTOT1_AMT, QStringLiteral("3,000"));
    // One message for two loads: the second load of the same month must not tell the clerk again.
    ASSERT_EQ(logic.person.Messages().size(), 1);
    EXPECT_TRUE(logic.person.Texts().at(0).contains(QStringLiteral("32 筆")));
    const StudentMonth month{QStringLiteral("C1"), QStringLiteral("200506"), QStringLiteral("S1")};
    ASSERT_TRUE(logic.state.UnshownLines.has_value());
    EXPECT_EQ(logic.state.UnshownLines->month, month);

    logic.state.txtSTUD_NO.clear();  // another student: nothing unshown any more
    logic.feeLines.LoadFeeLines();
    EXPECT_FALSE(logic.state.UnshownLines.has_value());
}

}  // namespace
