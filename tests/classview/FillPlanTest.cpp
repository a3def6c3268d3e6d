/*
 * Runs a table of cases through PlanStudent, which decides for one student whether fee lines can
 * be put into a month and which ones. A case's callback places stored lines, payments or received
 * sums on top of the seeded data, and the test then compares the skip reason, the added lines, the
 * kinds left out and the whole month to store. Copying takes last month's lines and refuses a
 * month that already has lines. Applying takes the lines from Picked and may add them to lines
 * already there. A refused student carries no month at all.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ClassFixture.h"
#include "FillPlan.h"
#include "FillText.h"

namespace {

// Rows a case puts in place for S1, and what S1's part of the fill must be.
struct PlanCase {
    const char* name;
    // True copies from the previous month; false applies the lines of Picked to the current one.
    bool copyPrevious;
    // Runs after SetUp has seeded the fixture, so a case adds just the rows that make it
    // different.
    std::function<void(ClassFixture&)> rows;
    FillSkip skip;
    QStringList adds;  // "kind|way|amount|discount|line remark" of the added lines
    QStringList leftOut;
    // Differs from adds when the month already holds lines: with C3 held and A1 and B2 added, this
    // is C3, A1, B2.
    QStringList written;  // kinds of the whole month to store, in row order
};

// GoogleTest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const PlanCase& c) {
    return out << c.name;
}

const QString P = ClassFixture::Previous;
const QString M = ClassFixture::Month;

// 套用費用 of A1 (way 1, 2,000, discount -200) and B2 (way 2, 500).
QList<MonthLine> Picked() {
    MonthLine a1{"A1", "A1", "費A1", "1", 2000, -200, {}, {}};
    MonthLine b2{"B2", "B2", "費B2", "2", 500, 0, {}, "NOTE"};
    return {a1, b2};
}

// The limit is 30 lines for the resulting month. Copying 31 lines is refused, and so is applying
// to a month of 29, because the two picked lines would make 31.
const PlanCase Cases[] = {
    {"CopiesLastMonthsLines",
     true,
     [](ClassFixture& f) {
         // B2 is stored before A1 on purpose: the plan is expected to give A1 first, so its order
         // does not come from the stored sequence numbers.
         f.Stored(P, "S1", "0001", "B2", "2", "1200");
         f.Stored(P, "S1", "0002", "A1", "1", "3000", "-500", "R1");
     },
     FillSkip::None,
     {"A1|1|3000|-500|R1", "B2|2|1200|0|"},
     {},
     {"A1", "B2"}},
    {"HasLines",
     true,
     [](ClassFixture& f) {
         // Last month has a line that could be copied, so the refusal can come just from the line
         // already in this month.
         f.Stored(P, "S1", "0001", "A1", "1", "3000");
         f.Stored(M, "S1", "0001", "B2", "2", "100");
     },
     FillSkip::HasLines,
     {},
     {},
     {}},
    {"HasPaymentsPosted",
     true,
     [](ClassFixture& f) {
         f.Stored(P, "S1", "0001", "A1", "1", "3000");
         f.Payment("C1", M, "S1", "1", "0001", "500");
     },
     FillSkip::HasPayments,
     {},
     {},
     {}},
    {"HasReceivedSums",
     true,
     [](ClassFixture& f) {
         // No payment row is placed here: a received sum by itself must block the copy with the
         // same reason as a posted payment.
         f.Stored(P, "S1", "0001", "A1", "1", "3000");
         f.Received("C1", M, "S1", "2", "300");
     },
     FillSkip::HasPayments,
     {},
     {},
     {}},
    {"NoLinesLastMonth", true, [](ClassFixture&) {}, FillSkip::NoLinesLastMonth, {}, {}, {}},
    {"MoreThanThirtyLinesLastMonth",
     true,
     [](ClassFixture& f) { f.ManyLines(P, "S1", 31); },
     FillSkip::TooManyLines,
     {},
     {},
     {}},
    {"ZCodesNeverCopied",
     true,
     [](ClassFixture& f) {
         // Z1 and Z3 are dropped without being named in leftOut, unlike a kind missing from the
         // branch's list.
         f.Stored(P, "S1", "0001", "Z1", "1", "100");
         f.Stored(P, "S1", "0002", "Z3", "2", "50");
         f.Stored(P, "S1", "0003", "C3", "3", "800");
     },
     FillSkip::None,
     {"C3|3|800|0|"},
     {},
     {"C3"}},
    {"KindTheBranchNoLongerListsIsLeftOutAndNamed",
     true,
     [](ClassFixture& f) {
         f.Stored(P, "S1", "0001", "X9", "1", "100");
         f.Stored(P, "S1", "0002", "A1", "1", "3000");
     },
     FillSkip::None,
     {"A1|1|3000|0|"},
     {"X9（分校已無此費用項目）"},
     {"A1"}},
    {"KindAsTheBranchHoldsIt",
     true,
     [](ClassFixture& f) { f.Stored(P, "S1", "0001", "a1", "1", "3000"); },
     FillSkip::None,
     {"A1|1|3000|0|"},
     {},
     {"A1"}},
    {"OnlyLinesThatCannotBeCopied",
     true,
     [](ClassFixture& f) {
         // Last month does have lines, so the reason is NothingToCopy and not NoLinesLastMonth,
         // and X9 is still named although nothing is filled.
         f.Stored(P, "S1", "0001", "Z1", "1", "100");
         f.Stored(P, "S1", "0002", "X9", "1", "100");
     },
     FillSkip::NothingToCopy,
     {},
     {"X9（分校已無此費用項目）"},
     {}},
    {"ApplyAddsTheKindsNotHeld",
     false,
     [](ClassFixture& f) { f.Stored(M, "S1", "0001", "C3", "3", "800"); },
     FillSkip::None,
     {"A1|1|2000|-200|", "B2|2|500|0|NOTE"},
     {},
     {"C3", "A1", "B2"}},
    {"ApplySkipsAKindHeldInAnotherCase",
     false,
     [](ClassFixture& f) { f.Stored(M, "S1", "0001", "a1", "1", "800"); },
     FillSkip::None,
     {"B2|2|500|0|NOTE"},
     {},
     {"a1", "B2"}},
    {"ApplyHoldsEveryKind",
     false,
     [](ClassFixture& f) {
         // The stored amounts differ from the picked ones, but holding the kind is what counts:
         // neither line is added or changed.
         f.Stored(M, "S1", "0001", "A1", "1", "800");
         f.Stored(M, "S1", "0002", "B2", "2", "800");
     },
     FillSkip::HoldsKinds,
     {},
     {},
     {}},
    {"ApplyToAMonthWithUnshownLines",
     false,
     [](ClassFixture& f) { f.Stored(M, "S1", "0001", "X9", "1", "800"); },
     FillSkip::UnshownLines,
     {},
     {},
     {}},
    {"ApplyBeyondThirtyLines",
     false,
     [](ClassFixture& f) { f.ManyLines(M, "S1", 29); },
     FillSkip::TooManyLines,
     {},
     {},
     {}},
    {"ApplyWithPayments",
     false,
     [](ClassFixture& f) { f.Payment("C1", M, "S1", "1", "0001", "500"); },
     FillSkip::HasPayments,
     {},
     {},
     {}},
};

class FillPlanTest : public testing::TestWithParam<PlanCase> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(f.Database());
        f.Seed();
    }
    ClassFixture f{{QStringLiteral("sqlite")}};
};

TEST_P(FillPlanTest, DecidesWhatAStudentGets) {
    const PlanCase& c = GetParam();
    c.rows(f);
    // A copy gets an empty list because its lines come from the stored previous month.
    const FillSource source{c.copyPrevious, c.copyPrevious ? QList<MonthLine>() : Picked()};
    const StudentFill fill =
        PlanStudent(f.Db(), "01", {"C1", ClassFixture::Month, "S1"}, "王小明", source);

    EXPECT_EQ(fill.skip, c.skip) << FillLine(fill).toStdString();
    QStringList adds;
    // Flattens a line into one text so that a mismatch is readable. An empty remark leaves a
    // trailing bar, as in "B2|2|1200|0|".
    for (const MonthLine& line : fill.adds)
        adds.append(QStringList{line.listedKind, line.way, QString::number(line.amount),
                                QString::number(line.discount), line.lineRemark}
                        .join(u'|'));
    EXPECT_EQ(adds, c.adds);
    EXPECT_EQ(fill.leftOut, c.leftOut);
    QStringList written;
    if (fill.month)
        for (const StoredLine& line : fill.month->lines) written.append(line.kind);
    EXPECT_EQ(written, c.written);
    // A month to store must be present exactly when the plan says it fills, so a caller can rely
    // on either one.
    EXPECT_EQ(fill.month.has_value(), fill.Fills());
}

// Case names become part of the test names, so they must be unique and use just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FillPlanTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
