/*
 * Checks how a student's stored fee month is read into the fee screen's grid, and how the grid's
 * totals are worked out again. The fixture writes the fee kinds, each test adds lines and payments
 * as plain SQL and reads them back through one call, so what is compared has passed through the
 * database. Those tests run once for each backend. The totals test needs no database: it fills a
 * table by hand and looks at both the returned sums and the cells rewritten in place.
 */
#include <gtest/gtest.h>

#include "FeeTotals.h"
#include "ShownStudentMonth.h"
#include "TestDatabase.h"

namespace {

// The helpers below write the same class, year-month and student into their SQL as literals, so a
// change here must be made there too, or Read no longer finds their rows.
const StudentMonth Month{QStringLiteral("C1"), QStringLiteral("200812"), QStringLiteral("S1")};

class ShownStudentMonthTest : public testing::TestWithParam<Backend> {
  protected:
    // Branch 01 lists A1 and B2; Q9 belongs to branch 02 alone, which makes it an unlisted kind
    // when branch 01 is read. The database check stands first because the inserts need a
    // connection.
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        database.ExecAll({
            "INSERT INTO TFC05 (BRANCH,FEE_KIND,FEE_KIND_DESC,FEE_WAY,FEE_AMT) VALUES "
            "('01','A1','學費','1','100')",
            "INSERT INTO TFC05 (BRANCH,FEE_KIND,FEE_KIND_DESC,FEE_WAY,FEE_AMT) VALUES "
            "('01','B2','月費','2','50')",
            "INSERT INTO TFC05 (BRANCH,FEE_KIND,FEE_KIND_DESC,FEE_WAY,FEE_AMT) VALUES "
            "('02','Q9','他校','1','1')",
        });
    }
    // The last parameter fills STUD_NO, so "S2" writes another student's line in the same class
    // and month. Amount and discount go in unquoted and the database adds them for ADJ_AMT: 1200
    // and -200 give 1000. The sequence is repeated in REMK2, which lets a test tell which stored
    // line a grid row came from.
    void Line(const QString& seq, const QString& kind, const QString& way, const QString& amount,
              const QString& discount, const QString& month = QStringLiteral("S1")) {
        database.Exec(QStringLiteral("INSERT INTO TFT08 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,DATA_SEQ,"
                                     "FEE_KIND,FEE_WAY,FEE_AMT,DISC_AMT,ADJ_AMT,REMK,REMK2) VALUES "
                                     "('01','C1','200812','%1','%2','%3','%4',%5,%6,%5+%6,"
                                     "'本月','行%2')")
                          .arg(month, seq, kind, way, amount, discount));
    }
    void Payment(const QString& way, const QString& seq, const QString& amount) {
        database.Exec(
            QStringLiteral("INSERT INTO TFT09 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,FEE_WAY,"
                           "PAY_SEQ,PAY_AMT) VALUES ('01','C1','200812','S1','%1','%2',%3)")
                .arg(way, seq, amount));
    }
    ShownStudentMonth Read() {
        return ReadShownStudentMonth(database.Db(), QStringLiteral("01"), Month);
    }

    TestDatabase database{GetParam()};
};

// The lines by fee way and kind with the grid's texts, the remark of the first, and what was
// received per way from the payments themselves; another student's lines stay out.
TEST_P(ShownStudentMonthTest, ReadsTheMonthAsTheFeeScreenShowsIt) {
    Line("0001", "B2", "2", "1200", "-200");
    Line("0002", "A1", "1", "3000", "0");
    Line("0001", "A1", "1", "9", "0", QStringLiteral("S2"));
    Payment("1", "0001", "1000");
    Payment("1", "0002", "500");
    Payment("3", "0001", "7");
    const ShownStudentMonth month = Read();
    const FeeLineTable& table = month.table;
    EXPECT_EQ(month.LinesInUse(), 2);
    // The A1 line was stored as 0002 but shows 0001: the number follows the place in the grid,
    // where way 1 comes before way 2. The remark in row 2 still carries the stored sequence.
    EXPECT_EQ(table.Cell(1, FeeLineTable::LineNo), QStringLiteral("0001"));
    EXPECT_EQ(table.Cell(1, FeeLineTable::FeeKind), QStringLiteral("A1"));
    EXPECT_EQ(table.Cell(1, FeeLineTable::FeeName), QStringLiteral("學費"));
    EXPECT_EQ(table.Cell(1, FeeLineTable::Amount), QStringLiteral("3,000"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeKind), QStringLiteral("B2"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::Discount), QStringLiteral("-200"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::LineTotal), QStringLiteral("1,000"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::LineRemark), QStringLiteral("行0001"));
    EXPECT_EQ(month.remark, QStringLiteral("本月"));
    // Way 1 is 1000 + 500, way 2 has no payment and reads "0", and way 3 counts although no line
    // uses it. The three parts have no thousands separator; the total has one.
    EXPECT_EQ(month.received, (std::array<QString, 3>{"1500", "0", "7"}));
    EXPECT_EQ(month.ReceivedTotal(), QStringLiteral("1,507"));
    EXPECT_FALSE(month.unshown);
    EXPECT_EQ(month.stored.key, Month);
    EXPECT_EQ(month.stored.lines.size(), 2);
}

// A kind the branch does not list (another branch's, or none) and lines past the grid's last
// are counted: the month cannot be shown whole.
TEST_P(ShownStudentMonthTest, NamesWhatItCannotShow) {
    // Both kinds are listed for branch 01, so exactly one of these lines is too many for the grid.
    // The Q9 line raises the stored count to two above the limit, but is reported by its kind and
    // not as beyond the grid.
    for (int n = 1; n <= FeeLineTable::MaxFeeLines + 1; ++n)
        Line(QStringLiteral("%1").arg(n, 4, 10, QChar(u'0')), n % 2 ? "A1" : "B2", "1", "1", "0");
    Line("0099", "Q9", "1", "1", "0");
    const ShownStudentMonth month = Read();
    EXPECT_EQ(month.LinesInUse(), FeeLineTable::MaxFeeLines);
    ASSERT_TRUE(month.unshown);
    EXPECT_EQ(month.unshown->stored, FeeLineTable::MaxFeeLines + 2);
    EXPECT_EQ(month.unshown->beyondGrid, 1);
    EXPECT_EQ(month.unshown->unlistedKinds, QStringList{"Q9"});
}

TEST_P(ShownStudentMonthTest, AnEmptyMonthShowsNothingReceived) {
    const ShownStudentMonth month = Read();
    EXPECT_EQ(month.LinesInUse(), 0);
    // Without payments the sums are "0", not empty texts.
    EXPECT_EQ(month.received, (std::array<QString, 3>{"0", "0", "0"}));
    EXPECT_EQ(month.ReceivedTotal(), QStringLiteral("0"));
    EXPECT_TRUE(month.remark.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ShownStudentMonthTest, testing::ValuesIn(AllBackends()),
                         BackendName);

// Each line's total is its amount and discount again; a way outside 1 to 3 counts in no sum.
TEST(FeeTotals, AreTheLinesPerWayAndWhatIsStillOpen) {
    FeeLineTable table;
    auto put = [&](int row, const char* kind, const char* way, const char* amount,
                   const char* discount) {
        table.Cell(row, FeeLineTable::FeeKind) = QString::fromLatin1(kind);
        table.Cell(row, FeeLineTable::FeeWay) = QString::fromLatin1(way);
        table.Cell(row, FeeLineTable::Amount) = QString::fromLatin1(amount);
        table.Cell(row, FeeLineTable::Discount) = QString::fromLatin1(discount);
        // A marker that no sum here gives, so a total that was worked out can be told from one
        // left alone.
        table.Cell(row, FeeLineTable::LineTotal) = QStringLiteral("999");
    };
    put(1, "A1", "1", "3,000", "-500");
    // Row 2 stays empty on purpose: a gap must not end the sum. The empty discount counts as zero.
    put(3, "B2", "2", "1,200", "");
    put(4, "C3", "9", "50", "0");
    put(5, "", "3", "70", "0");  // not in use
    // Receivable is 2,500 + 1,200 = 3,700; less the 1,000 received, 2,700 stays open. Row 4 gets
    // its line total of 50 but adds to no sum.
    const FeeTotals totals = ComputeTotals(table, QStringLiteral("1,000"));
    EXPECT_EQ(table.Cell(1, FeeLineTable::LineTotal), QStringLiteral("2,500"));
    EXPECT_EQ(table.Cell(4, FeeLineTable::LineTotal), QStringLiteral("50"));
    EXPECT_EQ(table.Cell(5, FeeLineTable::LineTotal), QStringLiteral("999"));
    EXPECT_EQ(totals.ways, (std::array<QString, 3>{"2,500", "1,200", "0"}));
    EXPECT_EQ(totals.receivable, QStringLiteral("3,700"));
    EXPECT_EQ(totals.open, QStringLiteral("2,700"));
}

}  // namespace
