/*
 * Checks which students a class shows for a fee month and which of them becomes the current one.
 * SetUp only writes rows; the roster is read when Choose picks a class for the month 94/06, that
 * is June 2005. After that the tests compare the roster model with the screen state, which
 * ChooseClass and RowChanged both update. Rows of the roster are counted from 1.
 */
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

#include "ScreenLogic.h"

namespace {

class RosterTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        db.Class(QStringLiteral("C1"), QStringLiteral("甲班"), QStringLiteral("94"),
                 QStringLiteral("20040901"), QStringLiteral(""));
        db.Class(QStringLiteral("C2"), QStringLiteral("乙班"), QStringLiteral("94"),
                 QStringLiteral("20040901"), QStringLiteral(""));
        // Each row stands for one rule of the month 200506. S2 ended on 20050701 and still belongs
        // to June; S3 ended on 20050615 and does not, nor does S4, whose end has no date, nor S5,
        // who begins in July.
        const struct {
            const char* number;
            const char* name;  // null: no row in TFM01
            const char* start;
            const char* status;
            const char* updated;
        } enrolments[] = {
            {"S1", "陳一", "20050101", "0", ""},          // current
            {"S2", "陳二", "20040901", "1", "20050701"},  // ended after the month
            {"S3", "陳三", "20040901", "1", "20050615"},  // ended in the month
            {"S4", "陳四", "20040901", "1", ""},          // ended, no date
            {"S5", "陳五", "20050701", "0", ""},          // begins later
            {"S6", "陳六", "20040901", "1", "20050801"},  // enrolled twice
            {"S6", "陳六", "20050201", "0", ""},
            {"S7", nullptr, "20050101", "0", ""},  // no student row
            {"S8", "王同名", "20050101", "0", ""},
            {"S9", "王同名", "20050101", "0", ""},
        };
        QStringList students;
        for (const auto& e : enrolments) {
            const QString number = QString::fromLatin1(e.number);
            db.Enrol(QStringLiteral("C1"), number, QString::fromLatin1(e.start),
                     QString::fromLatin1(e.status), QString::fromLatin1(e.updated));
            // S6 has two enrolments but may get only one student row, and S7 gets none, so the
            // roster has to cope with a number that has no name.
            if (!e.name || students.contains(number)) continue;
            db.Student(number, QString::fromUtf8(e.name));
            students.append(number);
        }
    }
    // Collects one column from top to bottom, so a test can compare order, gaps and duplicates at
    // once.
    QStringList Column(int column) {
        QStringList cells;
        for (int row = 1; row <= logic.rosterModel.DataRows(); ++row)
            cells.append(logic.rosterModel.Row(row).at(column));
        return cells;
    }
    void Choose(const char* key) {
        logic.ChooseClass(QStringLiteral("94/06"), QString::fromLatin1(key));
    }

    // The order of declaration matters: the logic is built from the database and the tester from
    // the logic's model.
    ScreenDatabase db;
    ScreenLogic logic{db.Db()};
    QAbstractItemModelTester tester{&logic.rosterModel,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(RosterTest, ListsTheStudentsOfTheFeeMonthOnce) {
    Choose("C1");
    // Both enrolments of S6 reach June, the first because it ended only on 20050801, yet the
    // student is listed once.
    EXPECT_EQ(Column(RosterModel::StudNo), (QStringList{"S1", "S2", "S6", "S7", "S8", "S9"}));
    EXPECT_EQ(Column(RosterModel::Name),
              (QStringList{"陳一", "陳二", "陳六", "", "王同名", "王同名"}));
    // Row 3 is S6 and shows the start of the later enrolment, 20050201, written with the year 2005
    // - 1911 = 94.
    EXPECT_EQ(logic.rosterModel.Row(3).at(RosterModel::StartDate), QStringLiteral("94/02/01"));
    // Nobody was shown before: the nameless student is not taken for that nobody.
    EXPECT_EQ(logic.state.RosterRow, 1);
    EXPECT_EQ(logic.state.txtSTUD_NO, QStringLiteral("S1"));
    EXPECT_EQ(logic.state.txtSTART_DATE, QStringLiteral("94/01/01"));
}

TEST_F(RosterTest, TheStudentShownBeforeIsChosenAgainByName) {
    // The name has to be set before the class is chosen, since it is what the new roster is
    // searched for.
    logic.state.txtNAME_CHI = QStringLiteral("王同名");
    Choose("C1");
    EXPECT_EQ(logic.state.RosterRow, 6);  // the later of the two of that name
    EXPECT_EQ(logic.state.txtSTUD_NO, QStringLiteral("S9"));
}

TEST_F(RosterTest, ARowWithoutANameKeepsTheCurrentStudent) {
    Choose("C1");
    // Empties the log of statements, so that whatever it holds afterwards was sent by RowChanged
    // alone.
    db.Db().statements.clear();
    // Row 4 is S7, the student without a name. The selection moves there, but the student data
    // stay those of S1 and nothing is read.
    logic.roster.RowChanged(4);
    EXPECT_EQ(logic.state.RosterRow, 4);
    EXPECT_EQ(logic.state.txtSTUD_NO, QStringLiteral("S1"));
    EXPECT_TRUE(db.Db().statements.isEmpty());
}

TEST_F(RosterTest, AClassWithoutStudentsShowsOneEmptyRow) {
    // C1 comes first so that S1's data are on screen; otherwise the empty fields below would prove
    // nothing about clearing.
    Choose("C1");
    Choose("C2");
    // The model keeps one blank row instead of none, so code that reads row 1 still finds a row.
    EXPECT_EQ(logic.rosterModel.DataRows(), 1);
    EXPECT_EQ(Column(RosterModel::StudNo), QStringList{QString()});
    EXPECT_EQ(logic.state.txtSTUD_NO, QString());
    EXPECT_EQ(logic.state.txtNAME_CHI, QString());
    EXPECT_FALSE(logic.table.InUse(1));
    EXPECT_EQ(logic.state.txtTOT12_AMT, QStringLiteral("0"));
    EXPECT_EQ(logic.state.txtGRAND_TOT, QStringLiteral("0"));
}

}  // namespace
