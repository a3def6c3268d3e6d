#include <gtest/gtest.h>

#include "FeeLineTable.h"
#include "MonthFigures.h"
#include "MonthWrites.h"
#include "SavingFixture.h"
#include "text/TextRoutines.h"

namespace {

// A month on screen: stored lines before, the grid's lines (row, kind, way, amount, discount,
// line remark) and the remark when saved.
struct GridLine {
    int row;
    const char* kind;
    const char* way;
    const char* amount;
    const char* discount;
    const char* lineRemark;
};
struct LedgerCase {
    const char* name;
    std::vector<GridLine> stored;
    std::vector<GridLine> shown;
    const char* remark;
};

std::ostream& operator<<(std::ostream& out, const LedgerCase& c) {
    return out << c.name;
}

const LedgerCase Cases[] = {
    {"LinesWithGapsDiscountsAndRemarks",
     {},
     {{1, "A1", "1", "3000", "-500", "R'1"}, {3, "B2", "2", "1200", "0", ""}},
     "O'Neil 收費"},
    {"Z1GoneSetsTheFlagBack",
     {{1, "Z1", "1", "100", "0", ""}},
     {{1, "A1", "1", "100", "0", ""}, {2, "Z3", "2", "50", "0", ""}},
     ""},
    {"Z1KeptLeavesTheFlag",
     {{1, "Z1", "1", "100", "0", ""}},
     {{1, "Z1", "1", "100", "0", ""}, {2, "C3", "3", "800", "-100", "X"}},
     "備註"},
    {"NoLinesLeftRemovesTheMonth", {{1, "A1", "1", "100", "0", ""}}, {}, ""},
};

class FeeLedgerTest : public testing::TestWithParam<std::tuple<Backend, LedgerCase>> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
    }
    ScreenDatabase db{std::get<0>(GetParam())};
    SavingFixture f{db, db.Db()};
};

// The ledger's writes of a whole month are the statements the fee screen's save sends for the
// same month, one for one, read from the same stored rows.
TEST_P(FeeLedgerTest, MonthWritesAreTheSavesWrites) {
    const LedgerCase& c = std::get<1>(GetParam());
    for (const GridLine& line : c.stored)
        f.Stored(QStringLiteral("%1").arg(line.row, 4, 10, QChar(u'0')), line.kind, line.way,
                 line.amount, line.discount);
    f.Load();
    for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) f.ClearLine(row);
    MonthFees month{QString::fromUtf8(c.remark), {}};
    for (const GridLine& line : c.shown) {
        f.SetLine(line.row, line.kind, line.way, line.amount, line.discount,
                  QString::fromUtf8(line.lineRemark));
        const double amount = AmountValue(QString::fromUtf8(line.amount));
        const double discount = AmountValue(QString::fromUtf8(line.discount));
        month.lines.append({line.row, line.kind, line.way, amount, discount, amount + discount,
                            QString::fromUtf8(line.lineRemark)});
    }
    f.logic.state.txtREMK = month.remark;
    f.logic.feeLines.ComputeTotals();

    const QStringList ledger =
        Texts(StudentMonthWrites(db.Db(), QStringLiteral("01"), {"C1", "200812", "S1"}, month,
                                 QStringLiteral("clerk"), &SavingFixture::Now));
    db.Db().statements.clear();
    ASSERT_TRUE(f.saving.SaveStudentFees());
    // The save's writes, after its reads and before the month read back.
    const QStringList& sent = db.Db().statements;
    const qsizetype first = sent.indexOf(ledger.first());
    ASSERT_GE(first, 0) << ledger.first().toStdString();
    EXPECT_EQ(ledger, sent.mid(first, ledger.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, FeeLedgerTest,
                         testing::Combine(testing::Values(Backend{QStringLiteral("sqlite")},
                                                          Backend{QStringLiteral("postgres")}),
                                          testing::ValuesIn(Cases)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name.toStdString() + "_" +
                                    std::get<1>(info.param).name;
                         });

// The figures of a month are the fee screen's totals of it: receivable per way from the lines
// it shows, received its payments, open the difference.
TEST(MonthFiguresTest, AreTheFeeScreensTotals) {
    ScreenDatabase db;
    TF_REQUIRE_DATABASE(db.Database());
    SavingFixture::Seed(db);
    SavingFixture f{db, db.Db()};
    f.Stored("0001", "A1", "1", "3000.4", "-500.5");
    f.Stored("0002", "B2", "2", "1200");
    f.Stored("0003", "C3", "3", "800", "-0.5");
    f.Stored("0004", "X9", "1", "999");  // a kind the branch does not list
    db.Payment("C1", "200812", "S1", "1", "0001", "1000");
    db.Payment("C1", "200812", "S1", "4", "0001", "77");  // a way that counts in no sum
    f.Load();

    const MonthFigures figures = ReadMonthFigures(db.Db(), "01", {"C1", "200812", "S1"});
    const ScreenState& screen = f.logic.state;
    EXPECT_EQ(figures.lines, 4);
    EXPECT_EQ(FormatAmount(figures.receivable[0]), screen.txtTOT1_AMT);
    EXPECT_EQ(FormatAmount(figures.receivable[1]), screen.txtTOT2_AMT);
    EXPECT_EQ(FormatAmount(figures.receivable[2]), screen.txtTOT3_AMT);
    EXPECT_EQ(FormatAmount(figures.Receivable()), screen.txtTOT12_AMT);
    EXPECT_EQ(FormatAmount(figures.Received()), screen.txtPAY_AMT_TOT);
    EXPECT_EQ(FormatAmount(figures.Open()), screen.txtGRAND_TOT);
    EXPECT_TRUE(figures.hasPayments);
    EXPECT_TRUE(figures.hasUnshownLines);
}

}  // namespace
