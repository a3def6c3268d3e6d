/*
 * Fills a FeeLineTable from short descriptions and checks which fault FirstLineFault reports
 * first. Each case gives the lines and the expected kind and rows, or no kind when the table is
 * sound.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FeeLineTable.h"
#include "LineChecks.h"

namespace {

// A line whose FeeName equals this text counts as having an unknown fee kind.
const QString Unknown = QStringLiteral("(不明)");

struct Line {
    int row;
    const char* kind;
    const char* way;
    const char* name = "費";
};
// For a duplicate, row is the earlier line and duplicate the later one; for other faults duplicate
// stays 0.
struct FaultCase {
    const char* name;
    std::vector<Line> lines;
    std::optional<LineFault::Kind> kind;
    int row = 0;
    int duplicate = 0;
};

// Row order decides, not the kind of fault: B2 in rows 2 and 3 is reported before the bad way in
// row 4. A line without a fee kind is passed over, even with the way "x".
const FaultCase Cases[] = {
    {"no lines", {}, std::nullopt},
    {"every line sound", {{1, "A1", "1"}, {3, "B2", "3"}}, std::nullopt},
    {"a way outside one to three", {{1, "A1", "1"}, {2, "B2", "4"}}, LineFault::Kind::NoFeeWay, 2},
    {"an empty way", {{2, "A1", ""}}, LineFault::Kind::NoFeeWay, 2},
    {"a code not found", {{1, "Q1", "1", "(不明)"}}, LineFault::Kind::UnknownFeeKind, 1},
    {"a kind twice",
     {{1, "A1", "1"}, {2, "B2", "2"}, {5, "A1", "3"}},
     LineFault::Kind::Duplicate,
     1,
     5},
    {"the way before the duplicate",
     {{1, "A1", "7"}, {2, "A1", "1"}},
     LineFault::Kind::NoFeeWay,
     1},
    {"the first line in row order",
     {{1, "A1", "1"}, {2, "B2", "1"}, {3, "B2", "1"}, {4, "C3", "x"}},
     LineFault::Kind::Duplicate,
     2,
     3},
    {"an empty line is no line", {{1, "", "x"}, {2, "A1", "1"}}, std::nullopt},
};

TEST(FirstLineFault, IsTheFirstOffendingLineInRowOrder) {
    for (const FaultCase& c : Cases) {
        SCOPED_TRACE(c.name);
        FeeLineTable table;
        for (const Line& line : c.lines) {
            table.Cell(line.row, FeeLineTable::FeeKind) = QString::fromUtf8(line.kind);
            table.Cell(line.row, FeeLineTable::FeeWay) = QString::fromUtf8(line.way);
            table.Cell(line.row, FeeLineTable::FeeName) = QString::fromUtf8(line.name);
        }
        const std::optional<LineFault> fault = FirstLineFault(table, Unknown);
        ASSERT_EQ(fault.has_value(), c.kind.has_value());
        // Both sides are empty here, so the case is done and fault must not be dereferenced.
        if (!fault) continue;
        EXPECT_EQ(fault->kind, *c.kind);
        EXPECT_EQ(fault->row, c.row);
        EXPECT_EQ(fault->duplicate, c.duplicate);
    }
}

}  // namespace
