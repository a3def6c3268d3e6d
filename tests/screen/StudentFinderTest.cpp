/*
 * Checks how a typed text is turned into a roster row, using an in-memory roster and no database.
 * A whole student number is tried first, then a part of a name, searching from the row after the
 * current one and going round to the top. Rows count from 1, and 0 stands both for no current row
 * and for nobody found.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RosterModel.h"
#include "StudentFinder.h"

namespace {

// A roster as the screen reads it: a student without a name is listed too.
std::unique_ptr<RosterModel> Roster() {
    // A new model already holds one empty row; without Clear the students would not start at row 1
    // and the expected rows would be off.
    auto roster = std::make_unique<RosterModel>();
    roster->Clear();
    roster->AppendRows({{"S1", "王小明", ""},
                        {"S2", "李小華", ""},
                        {"S3", "王大同", ""},
                        {"S4", "", ""},
                        {"s22", "S2 的弟弟", ""}});
    return roster;
}

struct FindCase {
    const char* name;
    const char* text;
    int after;  // the current row
    int row;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FindCase& c, std::ostream* out) {
    *out << c.name;
}

class FindStudentRowTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindStudentRowTest, NamesTheRowOfTheStudent) {
    const FindCase& c = GetParam();
    EXPECT_EQ(FindStudentRow(*Roster(), QString::fromUtf8(c.text), c.after), c.row);
}

// With 王 in rows 1 and 3, a search after row 1 gives 3 and one after row 3 wraps to 1. "S2" stays
// on row 2, although the name in row 5 contains it, because a number match wins. "S" equals no
// number, yet it is part of that same name, hence row 5.
INSTANTIATE_TEST_SUITE_P(Texts, FindStudentRowTest,
                         testing::Values(FindCase{"WholeNumber", "S3", 1, 3},
                                         FindCase{"NumberWithBlanksInAnyCase", " S22 ", 1, 5},
                                         FindCase{"NumberBeforeANameHoldingIt", "S2", 2, 2},
                                         FindCase{"PartOfAName", "小華", 1, 2},
                                         FindCase{"NextOfTheNameAfterTheCurrentRow", "王", 1, 3},
                                         FindCase{"GoingRoundToTheTop", "王", 3, 1},
                                         FindCase{"TheCurrentOneWhenItIsTheOnlyOne", "小華", 2, 2},
                                         FindCase{"NoCurrentRow", "王", 0, 1},
                                         FindCase{"PartOfANumberIsNoNumber", "S", 1, 5},
                                         FindCase{"NobodyOfThatName", "張", 1, 0},
                                         FindCase{"BlanksOnly", "  ", 1, 0},
                                         FindCase{"ARowWithoutANameIsNoStudent", "S4", 1, 0}),
                         [](const testing::TestParamInfo<FindCase>& info) {
                             // Becomes part of the test's name, so case names must be unique and
                             // use only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A new roster holds one empty row; a class without students none.
TEST(FindStudentRowTest, AnEmptyRosterHasNobody) {
    RosterModel roster;
    EXPECT_EQ(FindStudentRow(roster, QStringLiteral("王"), 0), 0);
    roster.Clear();
    EXPECT_EQ(FindStudentRow(roster, QStringLiteral("王"), 0), 0);
    EXPECT_EQ(RosterRowOfStudent(roster, QStringLiteral("S1")), 0);
}

}  // namespace
