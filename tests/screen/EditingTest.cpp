/*
 * Checks how typed cell texts and line commands change the fee lines of a screen that has its
 * logic but no window. Each test starts from two lines and their totals, sends a typed text
 * through logic.acceptance or a row command through logic.lines, then reads the outcome from the
 * table, the computed total, the Changed flag or the recorded messages. The two table-driven tests
 * run their cases on one fixture, so they put back lines, totals and messages at the start of each
 * turn. Rows of the table count from 1, while the grid model over it counts them from 0.
 */
#include <gtest/gtest.h>

#include <array>

#include "ScreenLogic.h"

namespace {

using Line = std::array<const char*, 7>;  // table columns 2 to 8 of one fee line

// Two fee lines on screen, fee kinds of the branch in the database behind them.
class EditingTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        db.FeeKind(QStringLiteral("A1"), QStringLiteral("學費"), QStringLiteral("01"),
                   QStringLiteral("1"), QStringLiteral("3000"));
        db.FeeKind(QStringLiteral("B2"), QStringLiteral("月費"), QStringLiteral("01"),
                   QStringLiteral("2"), QStringLiteral("1200"));
        // Z1 is stored like the others, so its refusal comes from the letter and not from a failed
        // lookup. C1 belongs to branch 02 and must not be found.
        db.FeeKind(QStringLiteral("Z1"), QStringLiteral("系統"));
        db.FeeKind(QStringLiteral("C1"), QStringLiteral("他校"), QStringLiteral("02"));
        logic.state.txtPAY_AMT_TOT = QStringLiteral("0");
        // The sixth cell, the net amount, is left empty for ComputeTotals to fill: 3,000 - 500 =
        // 2,500 here and 1,200 on row 2, which makes a total of 3,700.
        Put(1, {"A1", "學費", "1", "3,000", "-500", "", "r1"});
        Put(2, {"B2", "月費", "2", "1,200", "0", "", ""});
        logic.feeLines.ComputeTotals();
    }
    // Writes the cells directly, past acceptance, so no code is looked up and no text is
    // formatted. ComputeTotals has to follow before net amounts or totals are read.
    void Put(int row, const Line& line) {
        for (int i = 0; i < int(line.size()); ++i)
            logic.table.Cell(row, FeeLineTable::FeeKind + i) = QString::fromUtf8(line.at(i));
    }
    void ExpectLine(int row, const Line& line, const char* name) {
        for (int i = 0; i < int(line.size()); ++i)
            EXPECT_EQ(logic.table.Cell(row, FeeLineTable::FeeKind + i),
                      QString::fromUtf8(line.at(i)))
                << name << ", column " << FeeLineTable::FeeKind + i;
    }

    // Declared before logic, whose initializer calls db.Db(); members are built in this order and
    // destroyed in reverse.
    ScreenDatabase db;
    ScreenLogic logic{db.Db()};
};

struct AcceptCase {
    const char* name;
    // One less than the table column: grid column 4 is table column 5, the amount, and element 3
    // of line.
    int gridColumn;
    const char* typed;
    Line line;            // row 1 afterwards
    const char* total;    // 總計應收 afterwards
    const char* message;  // "" when none
    // False in the two cases whose text is no number. A refused Z code gives its message and yet
    // returns true, with the cell emptied.
    bool accepted = true;
};

// Row 2 adds its 1,200 to each total; row 1 adds its net amount if it has a code and a fee way
// that counts. 1234.56 becomes 1,235, less 500 is 735, plus 1,200 is 1,935. An emptied amount
// still leaves the discount, so -500 + 1,200 = 700. An unknown code empties the fee way too, so
// that -500 stays out and 1,200 is left.
const AcceptCase acceptCases[] = {
    {"lower-case code is looked up and kept as the branch holds it",
     1,
     " b2 ",
     {"B2", "月費", "2", "1200", "-500", "700", "r1"},
     "1,900",
     ""},
    {"Z code is refused and the rest of the line stays",
     1,
     "z01",
     {"", "學費", "1", "3,000", "-500", "2,500", "r1"},
     "1,200",
     "此代碼由電腦自動給予,不可輸入"},
    {"unknown code empties way and amount",
     1,
     "Q9",
     {"Q9", "費用項目錯誤!!!", "", "", "-500", "-500", "r1"},
     "1,200",
     ""},
    {"another branch's code is unknown",
     1,
     "C1",
     {"C1", "費用項目錯誤!!!", "", "", "-500", "-500", "r1"},
     "1,200",
     ""},
    {"emptied code clears the whole line", 1, "  ", {"", "", "", "", "", "", ""}, "1,200", ""},
    {"amount is rounded and given separators",
     4,
     "1234.56",
     {"A1", "學費", "1", "1,235", "-500", "735", "r1"},
     "1,935",
     ""},
    {"amount with separators stays",
     4,
     "1,000",
     {"A1", "學費", "1", "1,000", "-500", "500", "r1"},
     "1,700",
     ""},
    {"emptied amount", 4, "", {"A1", "學費", "1", "", "-500", "-500", "r1"}, "700", ""},
    {"amount that is no number is refused, the earlier one kept",
     4,
     "abc",
     {"A1", "學費", "1", "3,000", "-500", "2,500", "r1"},
     "3,700",
     "請輸入數字",
     false},
    {"positive discount is held negative",
     5,
     "500",
     {"A1", "學費", "1", "3,000", "-500", "2,500", "r1"},
     "3,700",
     ""},
    {"negative discount stays",
     5,
     "-300",
     {"A1", "學費", "1", "3,000", "-300", "2,700", "r1"},
     "3,900",
     ""},
    {"zero discount stays", 5, "0", {"A1", "學費", "1", "3,000", "0", "3,000", "r1"}, "4,200", ""},
    {"discount that is no number is refused",
     5,
     "5O0",
     {"A1", "學費", "1", "3,000", "-500", "2,500", "r1"},
     "3,700",
     "請輸入數字",
     false},
    {"fee way is upper-cased, not checked",
     3,
     "x",
     {"A1", "學費", "X", "3,000", "-500", "2,500", "r1"},
     "1,200",
     ""},
    {"line remark is upper-cased",
     7,
     "abc 收費",
     {"A1", "學費", "1", "3,000", "-500", "2,500", "ABC 收費"},
     "3,700",
     ""},
    {"typed total is replaced by the computed one",
     6,
     "99",
     {"A1", "學費", "1", "3,000", "-500", "2,500", "r1"},
     "3,700",
     ""},
};

TEST_F(EditingTest, CellAcceptancePerColumn) {
    for (const AcceptCase& c : acceptCases) {
        SCOPED_TRACE(c.name);
        // The case before has changed row 1, the flag and the messages, so these are put back. Row
        // 2 can stay, as every case types into row 1.
        Put(1, {"A1", "學費", "1", "3,000", "-500", "", "r1"});
        logic.feeLines.ComputeTotals();
        logic.state.Changed = 0;
        logic.person.Clear();

        EXPECT_EQ(logic.acceptance.Accept(1, c.gridColumn, QString::fromUtf8(c.typed)), c.accepted);
        ExpectLine(1, c.line, c.name);
        EXPECT_EQ(logic.state.txtTOT12_AMT, QString::fromUtf8(c.total));
        EXPECT_EQ(logic.state.Changed, 1);  // also for a refused text
        const QStringList messages = logic.person.Texts();
        if (*c.message) {
            // Ends the test when the count is wrong, so that at(0) below can't run on an empty
            // list.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages.at(0), QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u' ').toStdString();
        }
    }
}

TEST_F(EditingTest, MessagesOfAcceptanceCarryTheirTitles) {
    logic.acceptance.Accept(1, 1, QStringLiteral("Z1"));
    logic.acceptance.Accept(1, 4, QStringLiteral("x"));
    ASSERT_EQ(logic.person.Messages().size(), 2);
    EXPECT_TRUE(logic.person.Messages().at(0).title.isNull());  // the application's own
    EXPECT_EQ(logic.person.Messages().at(1).title, QStringLiteral("注意"));
}

TEST_F(EditingTest, TheGridShowsWhatTheTableHoldsAfterAcceptance) {
    // The unknown code empties the amount of row 2; with a discount of 0 the net amount then shows
    // as 0, not as an empty cell. Model row 1 is table row 2.
    logic.Handle([this] { logic.acceptance.Accept(2, 1, QStringLiteral("q")); });
    const QModelIndex name = logic.grid.index(1, 2);
    EXPECT_EQ(logic.grid.data(name, Qt::DisplayRole).toString(), CellAcceptance::UnknownFeeKind());
    EXPECT_EQ(logic.grid.data(logic.grid.index(1, 6), Qt::DisplayRole).toString(),
              QStringLiteral("0"));
}

// The quote would end a text literal if the code were pasted into SQL. The lookup has to find O'K
// from the lower-case o'k all the same.
TEST_F(EditingTest, AQuoteInACodeIsLookedUpAsText) {
    db.FeeKind(QStringLiteral("O'K"), QStringLiteral("引號"));
    EXPECT_TRUE(logic.acceptance.Accept(2, 1, QStringLiteral("o'k")));
    EXPECT_EQ(logic.table.Cell(2, FeeLineTable::FeeName), QStringLiteral("引號"));
}

struct LineCase {
    const char* name;
    bool add;  // AddLine, else DeleteLine
    int row;
    bool lastInUse;                    // row 30 holds a line beforehand
    std::array<const char*, 4> kinds;  // fee kinds of rows 1, 2, 3 and 30 afterwards
    const char* total;
    bool refused = false;
};

// Adding at row 2 shifts B2 to row 3 and C3 to row 4, which is not looked at. Adding would push
// the last line off the table, so it is refused while row 30 is in use, even at row 30 itself.
// Deleting row 2 takes 1,200 from 3,700 and leaves 2,500. Deleting row 3 moves X9 from row 30 to
// row 29, so row 30 reads empty.
const LineCase lineCases[] = {
    {"add in the middle", true, 2, false, {"A1", "", "B2", ""}, "3,700"},
    {"add on the last row", true, 30, false, {"A1", "B2", "C3", ""}, "3,700"},
    {"add while the last row is in use", true, 2, true, {"A1", "B2", "C3", "X9"}, "3,700", true},
    {"add on the last row in use", true, 30, true, {"A1", "B2", "C3", "X9"}, "3,700", true},
    {"delete in the middle", false, 2, false, {"A1", "C3", "", ""}, "2,500"},
    {"delete moves the last line up", false, 3, true, {"A1", "B2", "", ""}, "3,700"},
    {"delete the last row", false, 30, true, {"A1", "B2", "C3", ""}, "3,700"},
};

TEST_F(EditingTest, LineCommands) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.name);
        logic.table.Clear();
        Put(1, {"A1", "學費", "1", "3,000", "-500", "", "r1"});
        Put(2, {"B2", "月費", "2", "1,200", "0", "", ""});
        Put(3, {"C3", "雜費", "9", "50", "0", "", ""});  // in no sum
        if (c.lastInUse) Put(30, {"X9", "末行", "9", "70", "", "", ""});
        logic.feeLines.ComputeTotals();
        logic.person.Clear();

        logic.Handle([&] {
            if (c.add)
                logic.lines.AddLine(c.row);
            else
                logic.lines.DeleteLine(c.row);
        });
        const int rows[] = {1, 2, 3, 30};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(logic.table.Cell(rows[i], FeeLineTable::FeeKind),
                      QString::fromUtf8(c.kinds.at(i)))
                << "row " << rows[i];
        EXPECT_EQ(logic.state.txtTOT12_AMT, QString::fromUtf8(c.total));
        ASSERT_EQ(logic.person.Messages().size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(logic.person.Messages()[0].title, QStringLiteral("檢查"));
        }
        // The number belongs to the row and doesn't travel with the line: row 30 reads 0030
        // whatever was added or deleted above it.
        for (int row : rows)
            EXPECT_EQ(logic.table.Cell(row, FeeLineTable::LineNo),
                      QStringLiteral("%1").arg(row, 4, 10, QLatin1Char('0')));
        // Read through the grid model once Handle has returned, to catch a grid that didn't follow
        // the table.
        EXPECT_EQ(logic.grid.data(logic.grid.index(1, 1), Qt::DisplayRole).toString(),
                  logic.table.Cell(2, FeeLineTable::FeeKind));
    }
}

// Compares all seven cells, where the cases above look at the code alone; the net amount and the
// remark have to move along.
TEST_F(EditingTest, AnAddedLineTakesTheWholeLineAlong) {
    logic.lines.AddLine(1);
    EXPECT_FALSE(logic.table.InUse(1));
    ExpectLine(2, {"A1", "學費", "1", "3,000", "-500", "2,500", "r1"}, "moved down");
    logic.lines.DeleteLine(1);
    ExpectLine(1, {"A1", "學費", "1", "3,000", "-500", "2,500", "r1"}, "moved back");
}

}  // namespace
