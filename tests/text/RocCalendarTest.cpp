/*
 * Checks the conversions between Gregorian dates and those of the ROC calendar, whose year is the
 * Gregorian one less 1911, together with the slashed forms and the month check. One table drives
 * the routines that turn a text into a text: each row carries its routine, and a single
 * parameterised test calls it. The plain tests at the end cover the yes-or-no check and the
 * routines used one after another.
 */
#include <gtest/gtest.h>

#include <functional>

#include "text/RocCalendar.h"

namespace {

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct CalendarCase {
    const char* name;
    std::function<QString(const QString&)> routine;
    QString input;
    QString expected;
};

class RocCalendarTest : public testing::TestWithParam<CalendarCase> {};

TEST_P(RocCalendarTest, Converts) {
    EXPECT_EQ(GetParam().routine(GetParam().input), GetParam().expected);
}

// 200812 gives 2008 - 1911 = 97, so "9712"; year 9 is padded to "09", and 2011 gives the
// three-digit 100. Going back, "115/1/5" has its short parts padded to 20260105, while "115/02/30"
// gives an empty text because there is no such day. Unfit input is not treated alike: the
// conversions and SlashDate answer with an empty text, but SlashYearMonth returns "971" as it
// came, and SlashDate leaves blanks alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, RocCalendarTest,
    testing::Values(CalendarCase{"ad_month", AdToRocYearMonth, "200812", "9712"},
                    CalendarCase{"ad_month_year_100", AdToRocYearMonth, "201101", "10001"},
                    CalendarCase{"ad_month_year_9", AdToRocYearMonth, "192005", "0905"},
                    CalendarCase{"ad_year_only", AdToRocYearMonth, "2008", "97"},
                    CalendarCase{"ad_month_slashed", AdToRocYearMonth, "2008/12", "9712"},
                    CalendarCase{"ad_month_too_short", AdToRocYearMonth, "200", ""},
                    CalendarCase{"ad_date", AdToRocDate, "20081201", "971201"},
                    CalendarCase{"ad_date_too_short", AdToRocDate, "2008", ""},
                    CalendarCase{"roc_month", RocYearMonthToAd, "9712", "200812"},
                    CalendarCase{"roc_month_slashed", RocYearMonthToAd, "97/12", "200812"},
                    CalendarCase{"roc_month_leading_zero", RocYearMonthToAd, "09712", "200812"},
                    CalendarCase{"roc_month_year_100", RocYearMonthToAd, "100/01", "201101"},
                    CalendarCase{"roc_month_too_short", RocYearMonthToAd, "971", ""},
                    CalendarCase{"roc_date", RocDateToAd, "115/12/22", "20261222"},
                    CalendarCase{"roc_date_unslashed", RocDateToAd, "971201", "20081201"},
                    CalendarCase{"roc_date_leap_day", RocDateToAd, "97/02/29", "20080229"},
                    CalendarCase{"roc_date_no_such_day", RocDateToAd, "115/02/30", ""},
                    CalendarCase{"roc_date_letters", RocDateToAd, "11a/12/01", ""},
                    CalendarCase{"roc_date_too_short", RocDateToAd, "1151", ""},
                    CalendarCase{"roc_date_short_parts", RocDateToAd, "115/1/5", "20260105"},
                    CalendarCase{"roc_date_short_month", RocDateToAd, "110/1/12", "20210112"},
                    CalendarCase{"roc_date_two_slashes_only", RocDateToAd, "115/1212", ""},
                    CalendarCase{"roc_date_empty_part", RocDateToAd, "115//12", ""},
                    CalendarCase{"slash_month", SlashYearMonth, "9712", "97/12"},
                    CalendarCase{"slash_month_leading_zero", SlashYearMonth, "09712", "97/12"},
                    CalendarCase{"slash_month_year_100", SlashYearMonth, "10001", "100/01"},
                    CalendarCase{"slash_month_gregorian", SlashYearMonth, "200812", "2008/12"},
                    CalendarCase{"slash_month_reslashed", SlashYearMonth, "94/06", "94/06"},
                    CalendarCase{"slash_month_odd_length", SlashYearMonth, "971", "971"},
                    CalendarCase{"slash_date", SlashDate, "971201", "97/12/01"},
                    CalendarCase{"slash_date_leading_zero", SlashDate, "0971201", "97/12/01"},
                    CalendarCase{"slash_date_year_100", SlashDate, "1001201", "100/12/01"},
                    CalendarCase{"slash_date_gregorian", SlashDate, "20081201", "2008/12/01"},
                    CalendarCase{"slash_date_wrong_length", SlashDate, "9712", ""},
                    CalendarCase{"slash_date_blank", SlashDate, "   ", "   "},
                    CalendarCase{"strip_keeps_everything_else", StripSlashes, "  97/12/01",
                                 "  971201"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IsValidYearMonthTest, YearAtLeastOneAndMonthOneToTwelve) {
    for (const char* good : {"9712", "97/12", "10001", "0906", "100/01"})
        EXPECT_TRUE(IsValidYearMonth(QString::fromUtf8(good))) << good;
    // "9713" and "9700" fail on the month, "0012" on year 0; "12" and "97/1" are too short for a
    // year and a two-digit month.
    for (const char* bad : {"9713", "0012", "12", "97/1", "", "ab12", "9700"})
        EXPECT_FALSE(IsValidYearMonth(QString::fromUtf8(bad))) << bad;
}

// Follows a stored month to the screen and back: 200812, 9712, 97/12, then 200812 again. The last
// line does the first half for year 100, where the extra digit moves the slash one place: 10003
// becomes 100/03.
TEST(RocCalendarTest, ShownAndStoredMonthsRoundTrip) {
    EXPECT_EQ(SlashYearMonth(AdToRocYearMonth(QStringLiteral("200812"))), QStringLiteral("97/12"));
    EXPECT_EQ(RocYearMonthToAd(QStringLiteral("97/12")), QStringLiteral("200812"));
    EXPECT_EQ(SlashYearMonth(AdToRocYearMonth(QStringLiteral("201103"))), QStringLiteral("100/03"));
}

}  // namespace
