/*
 * Checks which month, class and student the window opens on. A choice handed over at the start
 * goes first, then the month and class kept from an earlier session of the same user and branch,
 * and otherwise the normal start with no class. A test plays several sessions in a row: Start
 * opens one, and window.reset() ends it. The last tests read the handed over choice from
 * environment variables.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "ClassWindowFixture.h"
#include "startup/ProgramHandOver.h"

namespace {

// Where the window stands: committed month, class entry shown, on roll, student.
struct Standing {
    QString month;
    QString classEntry;
    bool onRoll;
    QString student;
    // Compares member by member, so one EXPECT_EQ checks the whole standing.
    bool operator==(const Standing&) const = default;
};

void PrintTo(const Standing& s, std::ostream* out) {
    *out << s.month.toStdString() << " [" << s.classEntry.toStdString() << "] "
         << (s.onRoll ? "on roll " : "closed ") << s.student.toStdString();
}

class OpeningTest : public ClassWindowTest {
  protected:
    // Month and student come from the state and the class from the controls, so a class that is
    // chosen but not shown would be noticed.
    Standing Now() const {
        return {State().txtFEE_YM, Controls().cboCLASS->currentText(),
                Controls().optON_DUTY->isChecked(), State().txtSTUD_NO};
    }
    // A session that chose the month and the class and ended.
    void ChooseAndEnd(int monthEntry, const QString& classKey) {
        Start();
        // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the
        // signal is emitted by hand. The entry is an index into the month list: 5 is 100/04 and 6
        // is 100/05.
        emit Controls().cboFEE_YM->activated(monthEntry);
        ChooseClass(classKey);
        window.reset();
    }
};

const Standing NormalStart{"100/06", "", true, ""};

TEST_F(OpeningTest, TheMonthAndClassChosenLastComeBackAtTheNextStart) {
    ChooseAndEnd(6, QStringLiteral("C2"));  // 100/05
    Start();
    EXPECT_EQ(Now(), (Standing{"100/05", "C2_乙班", true, "S1"}));
    EXPECT_EQ(Controls().cboFEE_YM->currentIndex(), 6);
    EXPECT_TRUE(person.Messages().isEmpty());
}

TEST_F(OpeningTest, AClosedClassComesBackWithTheClosedList) {
    Start();
    // C3 is a closed class, so the list of closed classes has to be showing before it can be
    // chosen.
    emit Controls().optOFF_DUTY->clicked();
    ChooseClass(QStringLiteral("C3"));
    window.reset();
    Start();
    EXPECT_EQ(Now(), (Standing{"100/06", "C3_停班", false, "S3"}));
}

// Clerks sharing one desktop login, or one clerk of two branches, each find their own.
TEST_F(OpeningTest, KeptPerUserAndBranch) {
    ChooseAndEnd(6, QStringLiteral("C2"));
    Start(std::nullopt, QStringLiteral("other"));
    EXPECT_EQ(Now(), NormalStart);
    Start(std::nullopt, QStringLiteral("demo"), QStringLiteral("02"));
    EXPECT_EQ(Now(), NormalStart);
    // Back as the first user, C2 is still there: the two sessions in between have overwritten
    // nothing.
    Start();
    EXPECT_EQ(Now().classEntry, QStringLiteral("C2_乙班"));
}

// A session that chooses no class keeps the class chosen before it.
TEST_F(OpeningTest, OnlyAChosenClassReplacesTheOneKept) {
    ChooseAndEnd(7, QStringLiteral("C2"));
    Start();
    emit Controls().cboFEE_YM->activated(5);  // 100/04
    window.reset();
    Start();
    // The month follows the last session and the class the one before it; the two are kept
    // separately.
    EXPECT_EQ(Now(), (Standing{"100/04", "C2_乙班", true, "S1"}));
}

TEST_F(OpeningTest, AClassThatNoLongerRunsIsPassedOverWithoutAWord) {
    ChooseAndEnd(6, QStringLiteral("C2"));
    // The class now ends on 1 April 2011, before the kept month 100/05, which is May 2011. The
    // month still comes back, and only the class is left empty.
    db->Database().Exec(
        QStringLiteral("UPDATE TFM02 SET END_DATE = '20110401'"
                       " WHERE CLASS_KEY = 'C2'"));
    Start();
    EXPECT_EQ(Now(), (Standing{"100/05", "", true, ""}));
    EXPECT_TRUE(person.Messages().isEmpty());
}

struct HandOverCase {
    const char* name;
    OpeningChoice handedOver;
    Standing opened;
    QString told;  // the message, empty for none
};

void PrintTo(const HandOverCase& c, std::ostream* out) {
    *out << c.name;
}

class HandOverTest : public OpeningTest, public testing::WithParamInterface<HandOverCase> {};

// The month and class kept from before lose to what the overview hands over.
TEST_P(HandOverTest, OpensOnWhatWasHandedOver) {
    // Leaves 100/05 and C2 behind. No case expects either of them, so a value kept from before
    // would show up as a failure.
    ChooseAndEnd(6, QStringLiteral("C2"));
    const HandOverCase& c = GetParam();
    Start(c.handedOver);
    EXPECT_EQ(Now(), c.opened);
    EXPECT_EQ(person.Texts(), c.told.isEmpty() ? QStringList{} : QStringList{c.told});
    EXPECT_EQ(State().Changed, 0);
}

// A choice is followed as far as it is valid: an unknown student leaves month and class standing
// and S1 is shown, an unknown class leaves the month, and a month of the wrong form leads to the
// normal start. An empty student is no mistake and brings no message.
INSTANTIATE_TEST_SUITE_P(
    Choices, HandOverTest,
    testing::Values(
        HandOverCase{"TheStudent", {"100/06", "C1", "S3"}, {"100/06", "C1_甲班", true, "S3"}, {}},
        HandOverCase{
            "AMonthOutsideTheList", {"99/06", "C0", "S2"}, {"99/06", "C0_舊班", true, "S2"}, {}},
        HandOverCase{
            "AMonthWithoutItsSlash", {"10006", "C1", "S2"}, {"100/06", "C1_甲班", true, "S2"}, {}},
        HandOverCase{
            "AClosedClass", {"100/06", "C3", "S3"}, {"100/06", "C3_停班", false, "S3"}, {}},
        HandOverCase{"NoStudent", {"100/06", "C1", ""}, {"100/06", "C1_甲班", true, "S1"}, {}},
        HandOverCase{"AStudentNotInTheClass",
                     {"100/06", "C1", "S9"},
                     {"100/06", "C1_甲班", true, "S1"},
                     "100/06 班級 C1 沒有學生 S9，請自行選擇學生。"},
        HandOverCase{"AClassNotRunningInTheMonth",
                     {"100/06", "C0", "S2"},
                     {"100/06", "", true, ""},
                     "100/06 沒有班級 C0，請自行選擇班級。"},
        HandOverCase{"AMonthOfTheWrongForm",
                     {"100/13", "C1", "S2"},
                     {"100/06", "", true, ""},
                     "收費年月「100/13」格式錯誤，請自行選擇年月。"}),
    [](const testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

class HandedOverChoiceTest : public testing::Test {
  protected:
    // The environment belongs to the whole process, so variables left set would reach the tests
    // that run afterwards.
    void TearDown() override {
        for (const char* name :
             {FeeScreenFeeMonthVariable, FeeScreenClassVariable, FeeScreenStudentVariable})
            qunsetenv(name);
    }
};

TEST_F(HandedOverChoiceTest, ReadsTheThreeVariables) {
    qputenv(FeeScreenFeeMonthVariable, "115/12");
    qputenv(FeeScreenClassVariable, " 115A01 ");
    qputenv(FeeScreenStudentVariable, "S7");
    const auto choice = HandedOverChoice();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->FeeMonth, QStringLiteral("115/12"));
    // The blanks around the class key are cut off.
    EXPECT_EQ(choice->ClassKey, QStringLiteral("115A01"));
    EXPECT_EQ(choice->StudNo, QStringLiteral("S7"));
}

TEST_F(HandedOverChoiceTest, NoneWhenNoneIsSet) {
    // A variable that is set but empty counts as not set.
    qputenv(FeeScreenStudentVariable, "");
    EXPECT_EQ(HandedOverChoice().has_value(), false);
}

}  // namespace
