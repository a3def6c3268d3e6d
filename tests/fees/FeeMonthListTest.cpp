/*
 * Checks the eleven months offered around a given day, written with the year counted from 1911.
 */
#include <gtest/gtest.h>

#include "FeeMonthList.h"

namespace {

struct MonthListCase {
    const char* name;
    QDate today;
    QStringList expected;
};

TEST(MonthList, RunsFromSevenMonthsBackToThreeAhead) {
    // For January 2014 the year is 2014 − 1911 = 103, and seven months back is 102/06. Years are
    // not padded, so 99/12 is followed by 100/01.
    const MonthListCase cases[] = {
        {"January 2014",
         QDate(2014, 1, 31),
         {"102/06", "102/07", "102/08", "102/09", "102/10", "102/11", "102/12", "103/01", "103/02",
          "103/03", "103/04"}},
        {"November 2014",
         QDate(2014, 11, 1),
         {"103/04", "103/05", "103/06", "103/07", "103/08", "103/09", "103/10", "103/11", "103/12",
          "104/01", "104/02"}},
        {"late 2010",
         QDate(2010, 11, 30),
         {"99/04", "99/05", "99/06", "99/07", "99/08", "99/09", "99/10", "99/11", "99/12", "100/01",
          "100/02"}},
    };
    for (const MonthListCase& c : cases) EXPECT_EQ(MonthList(c.today), c.expected) << c.name;
}

}  // namespace
