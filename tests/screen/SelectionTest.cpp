/*
 * Drives the month, class and on-roll choices of the screen without a window, over a fresh
 * database with seven classes and one enrolled student. The tests set the state or the combo text,
 * call the selection logic, and then read back the state fields, the statements the counting
 * gateway recorded and the month that was committed when each save prompt came. Between them they
 * fix the order of a month change: prompt, commit, class list, the kept class chosen again, then
 * the month's own load.
 */
#include <gtest/gtest.h>

#include "ScreenLogic.h"

namespace {

class SelectionTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        const struct {
            const char *key, *year, *start, *end, *status;
        } classes[] = {
            {"K1", "93", "20040901", "", "1"},          // open
            {"K2", "94", "20040901", "0", "1"},         // open, "0"
            {"K3", "94", "20040901", "20050601", "1"},  // ends on the 1st of 94/06
            {"K4", "94", "20040901", "20050615", "2"},  // ends mid 94/06
            {"K5", "94", "20050701", "", "2"},          // begins later
            {"K6", "92", "20030901", "20040630", "2"},  // closed long ago
        };
        for (const auto& c : classes)
            db.Class(QString::fromLatin1(c.key), QStringLiteral("班") + QString::fromLatin1(c.key),
                     QString::fromLatin1(c.year), QString::fromLatin1(c.start),
                     QString::fromLatin1(c.end), QString::fromLatin1(c.status));
        // Belongs to branch "02" but would otherwise fit both the on-roll and the other list, so a
        // query that forgot the branch would show it in every expectation below.
        db.Class(QStringLiteral("X1"), QStringLiteral("別分部"), QStringLiteral("94"),
                 QStringLiteral("20040901"), QString(), QStringLiteral("2"), QStringLiteral("02"));
        db.Student(QStringLiteral("S1"), QStringLiteral("林一"));
        db.Enrol(QStringLiteral("K2"), QStringLiteral("S1"), QStringLiteral("20040901"));
    }
    // Sets the committed month directly instead of going through MonthTyped, so neither the save
    // prompt nor a student load takes part.
    QStringList Classes(const char* month, bool onRoll) {
        logic.state.txtFEE_YM = QString::fromLatin1(month);
        logic.state.OnRoll = onRoll;
        logic.selection.LoadClassList();
        // ClassKeys has one slot ahead of the first class, so key n+1 belongs to combo entry n;
        // ChooseClass subtracts 1 for the same reason.
        return logic.state.ClassKeys.mid(1);
    }

    // Must stay declared before logic, which is built on the gateway that db owns and has to be
    // destroyed first.
    ScreenDatabase db;
    ScreenLogic logic{db.Db()};
};

// Fee months count years from 1911, so 94/06 is June 2005. On roll, a class is listed from its
// start month until its end: K3, ending on 20050601, is already gone in 94/06, while K4, ending on
// 20050615, still counts although its status is "2". Off roll, the status "2" classes come
// whatever their dates. Both lists put the later year first, then the key, which is why K1 of year
// 93 comes last.
TEST_F(SelectionTest, TheClassListFollowsTheFeeMonthAndTheOnRollChoice) {
    EXPECT_EQ(Classes("94/05", true), (QStringList{"K2", "K3", "K4", "K1"}));
    EXPECT_EQ(Classes("94/06", true), (QStringList{"K2", "K4", "K1"}));
    EXPECT_EQ(Classes("94/07", true), (QStringList{"K2", "K5", "K1"}));
    EXPECT_EQ(Classes("94/06", false), (QStringList{"K4", "K5", "K6"}));
    EXPECT_EQ(logic.state.cboCLASS.Entries.first(), QStringLiteral("K4_班K4"));
}

TEST_F(SelectionTest, WindowLoadCommitsTheCurrentMonthAndChoosesNoClass) {
    logic.selection.LoadLists(QDate(2005, 6, 20));
    // The index counts from 0, so seven months stand before the current one in the list.
    EXPECT_EQ(logic.state.cboFEE_YM.ListIndex, 7);
    EXPECT_EQ(logic.state.cboFEE_YM.Text, QStringLiteral("94/06"));
    EXPECT_EQ(logic.state.txtFEE_YM, QStringLiteral("94/06"));
    EXPECT_EQ(logic.state.cboCLASS.ListIndex, -1);
    EXPECT_EQ(logic.state.cboCLASS.Entries.size(), 3);
    EXPECT_EQ(db.Db().statements.size(), 2);  // the class list, twice
}

struct TypedCase {
    const char* name;
    const char* typed;
    const char* committed;  // null: refused with the message
};

// The last two digits are the month and what precedes them is the year, padded to two digits: 906
// becomes 09/06 and 10006 becomes 100/06.
TEST_F(SelectionTest, TypedMonths) {
    const TypedCase cases[] = {
        {"digits", "9406", "94/06"},      {"with slash", "94/06", "94/06"},
        {"three digits", "906", "09/06"}, {"three-digit year", "10006", "100/06"},
        {"month 13", "9413", nullptr},
    };
    for (const TypedCase& c : cases) {
        // Starts each case from a month that none of them types, so a commit shows as a change and
        // a refusal as 93/01 left in place.
        logic.state.txtFEE_YM = QStringLiteral("93/01");
        logic.person.Clear();
        logic.state.cboFEE_YM.Text = QString::fromLatin1(c.typed);
        const bool accepted = logic.selection.MonthTyped();
        EXPECT_EQ(accepted, c.committed != nullptr) << c.name;
        if (c.committed) {
            EXPECT_EQ(logic.state.txtFEE_YM, QString::fromLatin1(c.committed)) << c.name;
            EXPECT_EQ(logic.state.cboFEE_YM.Text, QString::fromLatin1(c.committed)) << c.name;
            EXPECT_TRUE(logic.person.Messages().isEmpty()) << c.name;
        } else {
            EXPECT_EQ(logic.state.txtFEE_YM, QStringLiteral("93/01")) << c.name;
            // Has to be an ASSERT, because at(0) below needs a message to exist.
            ASSERT_EQ(logic.person.Messages().size(), 1) << c.name;
            EXPECT_EQ(logic.person.Messages().at(0).text,
                      QStringLiteral("收費年月 格式錯誤(YYMM)!!!!"));
            EXPECT_EQ(logic.person.Messages().at(0).title, QStringLiteral("注意"));
        }
    }
}

// The comparison is made on the normalised month, so 9406 counts as the committed 94/06 although
// the texts differ.
TEST_F(SelectionTest, TypingTheCommittedMonthReloadsNothing) {
    logic.state.txtFEE_YM = QStringLiteral("94/06");
    logic.state.cboFEE_YM.Text = QStringLiteral("9406");
    EXPECT_TRUE(logic.selection.MonthTyped());
    // Can be checked without clearing first, since the rows written in SetUp do not pass through
    // the counting gateway.
    EXPECT_TRUE(db.Db().statements.isEmpty());
    EXPECT_TRUE(logic.prompt.committedAtPrompt.isEmpty());
}

// K2 is open in both months, so it is found again in the reloaded class list and the selection
// survives the change.
TEST_F(SelectionTest, AMonthChangeKeepingTheClassAsksBeforeCommittingAndLoadsTwiceAlike) {
    logic.ChooseClass(QStringLiteral("94/05"), QStringLiteral("K2"));
    EXPECT_EQ(logic.prompt.committedAtPrompt, QStringList{"94/05"});
    // Drops the statements of ChooseClass, so that the count below covers the month change alone.
    db.Db().statements.clear();

    logic.state.cboFEE_YM.Text = QStringLiteral("94/06");
    ASSERT_TRUE(logic.selection.MonthTyped());
    // The month handling asks first, the class chosen again asks after the commit.
    EXPECT_EQ(logic.prompt.committedAtPrompt, (QStringList{"94/05", "94/05", "94/06"}));
    EXPECT_EQ(logic.state.txtCLASS_NO, QStringLiteral("K2"));
    EXPECT_EQ(logic.state.txtSTUD_NO, QStringLiteral("S1"));
    const QStringList& run = db.Db().statements;
    // Each load: the roster, then twice the month as stored (3 queries), the fee lines and the
    // lines of unlisted fee kinds.
    ASSERT_EQ(run.size(), 23);
    // The class list comes once, then two loads of 11 statements each: 1 for the roster and 2
    // times 5 for the month, giving 1 + 2 * 11 = 23.
    EXPECT_TRUE(run.at(0).startsWith(QStringLiteral("select CLASS_KEY")));
    EXPECT_EQ(run.mid(1, 11), run.mid(12, 11));  // class chosen again, then the month's own load
}

// K2 has status "1", so the off-roll list lacks it. The combo loses its choice, but txtCLASS_NO
// and the student keep naming what the roster still shows; code that needs the shown class cannot
// rely on ChosenClassKey here.
TEST_F(SelectionTest, AClassDroppedByTheOnRollChoiceLeavesTheRosterAlone) {
    logic.ChooseClass(QStringLiteral("94/06"), QStringLiteral("K2"));
    const int prompts = logic.prompt.committedAtPrompt.size();
    logic.selection.OnRollChosen(false);
    EXPECT_EQ(logic.prompt.committedAtPrompt.size(), prompts);
    EXPECT_EQ(logic.state.cboCLASS.ListIndex, -1);
    EXPECT_EQ(logic.state.txtCLASS_NO, QStringLiteral("K2"));
    EXPECT_EQ(logic.state.txtSTUD_NO, QStringLiteral("S1"));
    EXPECT_EQ(logic.state.ChosenClassKey(), QString());
}

// The roster still shows the class after the on-roll choice dropped it from the list; a student
// chosen there shows the lines that saving would replace, never an empty month over them.
TEST_F(SelectionTest, AStudentOfTheRosterLeftShownLoadsTheLinesOfItsClass) {
    // The kind must be listed in the branch, otherwise its line would not be shown at all.
    db.FeeKind(QStringLiteral("B1"), QStringLiteral("月費"));
    // Stored months are Gregorian, so 200506 is the screen's 94/06.
    db.Line(QStringLiteral("K2"), QStringLiteral("200506"), QStringLiteral("S1"),
            QStringLiteral("0001"), QStringLiteral("B1"), QStringLiteral("2"),
            QStringLiteral("500"), QStringLiteral("0"), QStringLiteral("500"), QString());
    logic.ChooseClass(QStringLiteral("94/06"), QStringLiteral("K2"));
    // Proves the line was loaded before the class is dropped, so the same check afterwards tells
    // whether RowChanged lost it.
    ASSERT_EQ(logic.table.Cell(1, FeeLineTable::FeeKind), QStringLiteral("B1"));
    logic.selection.OnRollChosen(false);
    logic.roster.RowChanged(1);
    EXPECT_EQ(logic.state.txtSTUD_NO, QStringLiteral("S1"));
    EXPECT_EQ(logic.table.Cell(1, FeeLineTable::FeeKind), QStringLiteral("B1"));
    EXPECT_EQ(logic.state.txtTOT2_AMT, QStringLiteral("500"));
}

}  // namespace
