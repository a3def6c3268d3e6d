/*
 * Checks the list of fee kinds that opens under a grid cell, from its SQL text to its place on
 * screen. PickerTest seeds a small branch on SQLite and on PostgreSQL, then drives one ScreenLogic
 * through Open, followed by Choose or Dismiss, and reads the outcome from the shared line table
 * and screen state. Open must come first, because the other two work on the row and text it was
 * given. The statement and placement tests need no database and compare plain results.
 */
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

#include "PickerPlacement.h"
#include "ScreenLogic.h"

namespace {

TEST(PickerStatement, NamesTheBranchTheExcludedCodesAndTheQuotedPrefix) {
    // With no prefix the LIKE condition is left out altogether, so an empty cell lists the whole
    // branch apart from the Z codes.
    EXPECT_EQ(PickerStatement(QStringLiteral("01"), QString()).Text(),
              QStringLiteral("SELECT FEE_KIND,FEE_KIND_DESC FROM TFC05 WHERE BRANCH='01' AND "
                             "{FN SUBSTRING(FEE_KIND,1,1)}<>'Z' ORDER BY FEE_KIND"));
    // The quote in O' is doubled to O'' inside the literal; undoubled it would end the string
    // early and break the statement.
    EXPECT_EQ(PickerStatement(QStringLiteral("01"), QStringLiteral("O'")).Text(),
              QStringLiteral("SELECT FEE_KIND,FEE_KIND_DESC FROM TFC05 WHERE BRANCH='01' AND "
                             "{FN SUBSTRING(FEE_KIND,1,1)}<>'Z' AND FEE_KIND LIKE 'O''%' ORDER BY "
                             "FEE_KIND"));
}

// The branch's fee kinds on each engine; a system code and another branch's code among them.
class PickerTest : public testing::TestWithParam<Backend> {
  protected:
    // The database has to exist before the logic, which is built over its gateway. The rows go in
    // unsorted (B1, A2, A1), so a correct listing shows that the query sorts them and not the
    // order of insertion.
    void SetUp() override {
        db = std::make_unique<ScreenDatabase>(GetParam());
        TF_REQUIRE_DATABASE(db->Database());
        logic = std::make_unique<ScreenLogic>(db->Db());
        db->FeeKind(QStringLiteral("B1"), QStringLiteral("月費"), QStringLiteral("01"),
                    QStringLiteral("2"), QStringLiteral("12000"));
        db->FeeKind(QStringLiteral("A2"), QStringLiteral("書費"), QStringLiteral("01"),
                    QStringLiteral("3"), QStringLiteral("0"));
        db->FeeKind(QStringLiteral("A1"), QStringLiteral("學費"));
        db->FeeKind(QStringLiteral("O'K"), QStringLiteral("引號"));
        db->FeeKind(QStringLiteral("Z1"), QStringLiteral("系統"));
        db->FeeKind(QStringLiteral("A3"), QStringLiteral("他校"), QStringLiteral("02"));
        logic->state.txtPAY_AMT_TOT = QStringLiteral("0");
        // The tester is attached before any list is opened, so it watches each later reset or row
        // change of the model and aborts on a broken model signal.
        tester = std::make_unique<QAbstractItemModelTester>(
            &logic->pickerModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Turns each entry into code=name, so the blank row that closes the list reads as a bare "=".
    QStringList Listed() {
        QStringList codes;
        for (const PickerEntry& entry : logic->pickerModel.Entries())
            codes.append(entry.code + u'=' + entry.name);
        return codes;
    }

    // Members are destroyed in reverse order: the tester lets go of the model first, then the
    // logic goes, and the database it uses goes last.
    std::unique_ptr<ScreenDatabase> db;
    std::unique_ptr<ScreenLogic> logic;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

struct ListCase {
    const char* name;
    const char* prefix;
    QStringList listed;
};

TEST_P(PickerTest, ListsTheBranchsCodesBeginningWithTheCellsText) {
    // Each expected list ends with "=", the blank row, even where no code matches. A3 is missing
    // from the A case because it belongs to branch 02.
    const ListCase cases[] = {
        {"empty cell", "", {"A1=學費", "A2=書費", "B1=月費", "O'K=引號", "="}},
        {"one letter", "A", {"A1=學費", "A2=書費", "="}},
        {"a quote", "O'", {"O'K=引號", "="}},
        {"no code begins so", "X", {"="}},
        {"system codes never", "Z", {"="}},
    };
    for (const ListCase& c : cases) {
        logic->picker.Open(4, 1, QString::fromUtf8(c.prefix));
        EXPECT_EQ(Listed(), c.listed) << c.name;
        // The count includes the blank row: the prefix A gives two codes and a count of 3.
        EXPECT_EQ(logic->picker.PickerRowCount(), c.listed.size()) << c.name;
        // Opening also leaves the typed text in the cell, whether or not a code matches it.
        EXPECT_EQ(logic->table.Cell(4, FeeLineTable::FeeKind), QString::fromUtf8(c.prefix));
    }
    EXPECT_EQ(logic->state.PickerColumn, 1);
    EXPECT_EQ(logic->state.Changed, 0);  // opening changes nothing the person chose
}

TEST_P(PickerTest, AChoiceFillsCodeNameWayAndAmountAndLeavesDiscountAndRemark) {
    FeeLineTable& table = logic->table;
    table.Cell(2, FeeLineTable::Discount) = QStringLiteral("-100");
    table.Cell(2, FeeLineTable::LineRemark) = QStringLiteral("留");
    // A small b must find B1 on both engines, although LIKE by itself ignores case on SQLite and
    // heeds it on PostgreSQL.
    logic->picker.Open(2, 1, QStringLiteral("b"));
    // The first argument counts list entries from 0, the second is the grid line the choice goes
    // to.
    logic->picker.Choose(0, 2);
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeKind), QStringLiteral("B1"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeName), QStringLiteral("月費"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeWay), QStringLiteral("2"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::Amount), QStringLiteral("12,000"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::Discount), QStringLiteral("-100"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::LineRemark), QStringLiteral("留"));
    // The discount is stored as a negative number and added: 12,000 + (-100) = 11,900.
    EXPECT_EQ(table.Cell(2, FeeLineTable::LineTotal), QStringLiteral("11,900"));
    EXPECT_EQ(logic->state.txtTOT2_AMT, QStringLiteral("11,900"));
    EXPECT_EQ(logic->state.Changed, 1);

    logic->picker.Open(2, 1, QStringLiteral("A2"));
    logic->picker.Choose(0, 2);
    EXPECT_EQ(table.Cell(2, FeeLineTable::Amount), QString());  // a usual amount of 0
    // The empty amount counts as 0 while the old discount stays, which leaves 0 - 100 = -100.
    EXPECT_EQ(table.Cell(2, FeeLineTable::LineTotal), QStringLiteral("-100"));

    logic->picker.Open(2, 1, QString());
    // An empty prefix lists A1, A2, B1, O'K and the blank row, so the count is 5 and the last
    // index 4.
    logic->picker.Choose(logic->picker.PickerRowCount() - 1, 2);  // the empty last row
    EXPECT_FALSE(table.InUse(2));
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeName), QString());
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeWay), QString());
    EXPECT_EQ(table.Cell(2, FeeLineTable::Amount), QString());
    EXPECT_EQ(logic->state.txtTOT12_AMT, QStringLiteral("0"));
}

// A code typed into the cell before the list opened is looked up when the list closes without
// a choice; the line never keeps another fee kind's name, way and amount under it.
TEST_P(PickerTest, ClosingWithoutAChoiceTakesTheTypedTextAsLeavingTheCellDoes) {
    FeeLineTable& table = logic->table;
    ASSERT_TRUE(logic->acceptance.Accept(2, 1, QStringLiteral("B1")));
    // 9000 replaces the usual 12,000 that B1 brought in, so a needless second look-up would show
    // itself by putting 12,000 back.
    ASSERT_TRUE(logic->acceptance.Accept(2, 4, QStringLiteral("9000")));
    // Accepting the two cells counts as a change; it is reset so that the next check sees only
    // what Open and Dismiss do.
    logic->state.Changed = 0;

    logic->picker.Open(2, 1, QStringLiteral("B1"));  // the cell as it was: nothing to take
    logic->picker.Dismiss();
    EXPECT_EQ(table.Cell(2, FeeLineTable::Amount), QStringLiteral("9,000"));
    EXPECT_EQ(logic->state.Changed, 0);

    // A1 and A2 begin with this letter, but on closing the text must be a whole code, so it ends
    // as an unknown fee kind.
    logic->picker.Open(2, 1, QStringLiteral("a"));
    logic->picker.Dismiss();
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeKind), QStringLiteral("a"));
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeName), CellAcceptance::UnknownFeeKind());
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeWay), QString());
    EXPECT_EQ(table.Cell(2, FeeLineTable::Amount), QString());
    EXPECT_EQ(logic->state.txtTOT2_AMT, QStringLiteral("0"));
    EXPECT_EQ(logic->state.Changed, 1);

    logic->picker.Open(2, 1, QStringLiteral("b1"));
    logic->picker.Choose(0, 2);
    // Taking the typed text again here would put b1 back over the chosen B1.
    logic->picker.Dismiss();  // after a choice there is nothing left to take
    EXPECT_EQ(table.Cell(2, FeeLineTable::FeeKind), QStringLiteral("B1"));
    EXPECT_EQ(logic->person.Texts(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Backends, PickerTest,
                         testing::Values(Backend{QStringLiteral("sqlite")},
                                         Backend{QStringLiteral("postgres")}),
                         BackendName);

struct PlacementCase {
    const char* name;
    int rows;
    double height;
    bool scrollBar;
};

// Up to ten rows the height is 297 a row, so 297 for one and 2970 for ten. From eleven on it stays
// at 3000 - 45 = 2955 and the scroll bar appears; left, top and width do not depend on the number
// of rows.
TEST(PickerPlacement, UnderTheFeeKindCellAndTenRowsHighAtMost) {
    const PlacementCase cases[] = {
        {"one row", 1, 300 - 3, false},
        {"ten rows", 10, 3000 - 30, false},
        {"eleven rows", 11, 3000 - 45, true},
        {"many rows", 40, 3000 - 45, true},
    };
    for (const PlacementCase& c : cases) {
        const PickerPlacement place =
            PlacePicker({3210, 1455, 135, 300, 500, 810, 1890, 255, 2, c.rows, 300});
        EXPECT_DOUBLE_EQ(place.left, 3210 + 135 + 45) << c.name;
        EXPECT_DOUBLE_EQ(place.top, 1455 + 300 + 255 * 5 + 130) << c.name;
        EXPECT_DOUBLE_EQ(place.width, 810 + 1890 + 15) << c.name;
        EXPECT_DOUBLE_EQ(place.codeWidth, 810) << c.name;
        EXPECT_DOUBLE_EQ(place.height, c.height) << c.name;
        EXPECT_EQ(place.scrollBar, c.scrollBar) << c.name;
    }
}

}  // namespace
