/*
 * Generates the demo data around a given day and checks in the database that two camp classes keep
 * to their season. Each case fills its own TestDatabase through WriteDemoData; ExpectSeason then
 * reads the class's start date and the months of its fee lines, using Column for both queries.
 */
#include <gtest/gtest.h>

#include "DemoData.h"
#include "TestDatabase.h"
#include "data/Gateway.h"

namespace {

struct CampCase {
    const char* name;
    QDate today;
    QString summerStart;  // ST_DATE of the summer camp
    QString winterStart;
};

void PrintTo(const CampCase& c, std::ostream* out) {
    *out << c.name;
}

class DemoCalendarTest : public testing::TestWithParam<CampCase> {
  protected:
    // Returns the first column of each row as text, in the order of the result.
    QStringList Column(Gateway& db, QString statement) {
        db.OpenResultSet(statement);
        QStringList values;
        for (const auto& row : db.ResultSet()->Rows()) values.append(row.at(0).toString());
        return values;
    }

    // The class's start date and the calendar months ("07") its fee lines fall in.
    void ExpectSeason(Gateway& db, const char* classNumber, const QString& start,
                      const QStringList& season) {
        const QString number = QString::fromLatin1(classNumber);
        // Joining with commas makes a class number found twice fail as well, since two dates would
        // appear in place of one.
        EXPECT_EQ(
            Column(db,
                   QStringLiteral("SELECT ST_DATE FROM TFM02 WHERE CLASS_NO = '%1'").arg(number))
                .join(u',')
                .toStdString(),
            start.toStdString());
        // TFT08 holds the class's CLASS_KEY in its CLASS_NO, so the number has to be looked up
        // through TFM02. From a month such as 202607, substr takes "07".
        const QStringList months =
            Column(db, QStringLiteral("SELECT DISTINCT substr(L.FEE_YM,5,2) FROM TFT08 L JOIN "
                                      "TFM02 C ON C.CLASS_KEY = L.CLASS_NO WHERE C.CLASS_NO = "
                                      "'%1'")
                           .arg(number));
        // Without lines the loop below would check nothing and pass.
        EXPECT_FALSE(months.isEmpty()) << classNumber;
        for (const QString& month : months)
            EXPECT_TRUE(season.contains(month))
                << classNumber << " has lines in month " << month.toStdString();
    }
};

// A camp runs in its season whatever the day the data is generated around: the summer camp
// in July and August, the winter camp in January and February.
TEST_P(DemoCalendarTest, CampsRunInTheirSeason) {
    TestDatabase database({QStringLiteral("sqlite")});
    TF_REQUIRE_DATABASE(database);
    WriteDemoData(database.Db(), GetParam().today);
    ExpectSeason(database.Db(), "F01", GetParam().summerStart, {"07", "08"});
    ExpectSeason(database.Db(), "F02", GetParam().winterStart, {"01", "02"});
}

// The expected summer is the latest 1 July not after the day: 15 March 2026 gives 20250701, 2 July
// 2026 gives 20260701.
INSTANTIATE_TEST_SUITE_P(
    Days, DemoCalendarTest,
    testing::Values(CampCase{"December", QDate(2026, 12, 22), "20260701", "20260101"},
                    CampCase{"March", QDate(2026, 3, 15), "20250701", "20260101"},
                    CampCase{"January", QDate(2026, 1, 20), "20250701", "20260101"},
                    CampCase{"July", QDate(2026, 7, 2), "20260701", "20260101"}),
    [](const testing::TestParamInfo<CampCase>& info) { return std::string(info.param.name); });

}  // namespace
