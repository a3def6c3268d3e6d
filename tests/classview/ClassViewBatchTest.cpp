/*
 * Runs the class batch as its caller would and checks what it leaves behind: the returned status,
 * the messages told to the person and the stored lines or the CSV file. Each test seeds the
 * database, adds fee lines, calls StartUp before handing f.Run() on, and passes the options with a
 * fixed clock. A table of cases covers copying and refusals; the owed list and a write the
 * database rejects have tests of their own.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ClassFixture.h"
#include "ClassViewBatch.h"
#include "startup/StartUp.h"

namespace {

struct BatchCase {
    const char* name;
    QStringList options;
    int status;
    QStringList messages;  // texts the person is told, in part
    bool writes;           // S1's month gets its lines
};

std::ostream& operator<<(std::ostream& out, const BatchCase& c) {
    return out << c.name;
}

// The cases share one set-up in which S1 alone has lines in 97/11. Copying for the whole class
// therefore skips S2 to S4 and gives SomeSkipped, while naming S1 skips nobody. A preview returns
// the status the real copy would. Month 97/07 is well formed but refused, because C1 starts on
// 2008-08-01 and 97/07 is 2008-07.
const BatchCase Cases[] = {
    {"CopiesAndNamesTheSkipped",
     {"--month", "97/12", "--class", "C1", "--copy-previous"},
     SomeSkipped,
     {},
     true},
    {"CopiesOneStudentFully",
     {"--month", "9712", "--class", "C1", "--copy-previous", "--student", "S1"},
     ClassViewDone,
     {},
     true},
    {"PreviewWritesNothing",
     {"--month", "97/12", "--class", "C1", "--copy-previous", "--preview"},
     SomeSkipped,
     {},
     false},
    {"NoWorkIsRefused", {"--month", "97/12", "--class", "C1"}, ClassViewRefused, {"用法"}, false},
    {"BothWorksAreRefused",
     {"--month", "97/12", "--class", "C1", "--copy-previous", "--owed-csv", "x.csv"},
     ClassViewRefused,
     {"用法"},
     false},
    {"UnknownOptionIsRefused",
     {"--month", "97/12", "--class", "C1", "--copy-previous", "--all"},
     ClassViewRefused,
     {"用法"},
     false},
    {"PreviewWithoutCopyIsRefused",
     {"--month", "97/12", "--class", "C1", "--owed-csv", "x.csv", "--preview"},
     ClassViewRefused,
     {"用法"},
     false},
    {"MonthOfWrongFormIsRefused",
     {"--month", "97/13", "--class", "C1", "--copy-previous"},
     ClassViewRefused,
     {"收費年月 格式錯誤(YYMM)!!!!"},
     false},
    {"ClassThatDoesNotExistIsRefused",
     {"--month", "97/12", "--class", "C9", "--copy-previous"},
     ClassViewRefused,
     {"收費年月 97/12 沒有班級 C9"},
     false},
    {"ClassNotRunningInTheMonthIsRefused",
     {"--month", "97/07", "--class", "C1", "--copy-previous"},
     ClassViewRefused,
     {"收費年月 97/07 沒有班級 C1"},
     false},
    {"StudentNotOfTheClassIsRefused",
     {"--month", "97/12", "--class", "C1", "--copy-previous", "--student", "S9"},
     ClassViewRefused,
     {"班級 C1 於 97/12 沒有學生 S9"},
     false},
};

class ClassViewBatchTest : public testing::TestWithParam<BatchCase> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(f.Database());
        f.Seed();
        f.Stored(ClassFixture::Previous, "S1", "0001", "A1", "1", "3000");
        ASSERT_TRUE(f.StartUp("TF40130"));
    }
    ClassFixture f{{QStringLiteral("sqlite")}};
};

TEST_P(ClassViewBatchTest, EndsWithItsStatus) {
    const BatchCase& c = GetParam();
    // Drops whatever StartUp told, so the count below covers the batch's own messages.
    f.Database().Person().Clear();
    EXPECT_EQ(RunClassViewBatch(f.Run(), f.Database().Person(), c.options, &ClassFixture::Now),
              c.status);
    const QStringList told = f.Database().Person().Texts();
    // Must stop on a difference: the loop indexes c.messages by the positions of told.
    ASSERT_EQ(told.size(), c.messages.size()) << told.join(u'\n').toStdString();
    for (qsizetype i = 0; i < told.size(); ++i)
        EXPECT_TRUE(told.at(i).contains(c.messages.at(i))) << told.at(i).toStdString();
    // Lines reads 97/12 by default, so the line stored for 97/11 does not count.
    EXPECT_EQ(f.Lines("S1").size(), c.writes ? 1 : 0);
    EXPECT_TRUE(f.Lines("S2").isEmpty());
}

// gtest builds the test names from these, so each case needs its own name of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ClassViewBatchTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The owed list: a byte-order mark, then class, month and every student owing, with what is
// open per way; students owing nothing are not listed.
TEST(ClassViewOwedCsvTest, ListsWhoStillOwes) {
    ClassFixture f{{QStringLiteral("sqlite")}};
    TF_REQUIRE_DATABASE(f.Database());
    f.Seed();
    const QString m = ClassFixture::Month;
    f.PartlyPaidMonth();
    f.Stored(m, "S3", "0001", "C3", "3", "800");
    // S3 pays his 800 in full, so he has a line but must be missing from the list, like S4 who has
    // none.
    f.Payment("C1", m, "S3", "3", "0001", "800");
    ASSERT_TRUE(f.StartUp("TF40130"));
    QTemporaryDir out;
    const QString path = out.filePath("owed.csv");

    EXPECT_EQ(RunClassViewBatch(f.Run(), f.Database().Person(),
                                {"--month", "97/12", "--class", "C1", "--owed-csv", path},
                                &ClassFixture::Now),
              ClassViewDone);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Amounts carry no thousands commas, which would split a field. The last, empty element shows
    // that the file ends with a line break.
    EXPECT_EQ(
        QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n")),
        (QStringList{"班級,班級名稱,收費年月,學號,姓名,1學期未收,2每月未收,3每期未收,合計未收",
                     "C1,甲班,97/12,S1,王小明,0,1200,0,1200", "C1,甲班,97/12,S2,李小華,0,0,800,800",
                     ""}));
}

}  // namespace

namespace {

// A database that refuses a student's write ends the batch with the status of a database out of
// reach, after saying who was and was not written.
TEST(ClassViewBatchFailureTest, EndsAsADatabaseOutOfReach) {
    ClassFixture f{{QStringLiteral("sqlite")}};
    TF_REQUIRE_DATABASE(f.Database());
    f.Seed();
    f.Stored(ClassFixture::Previous, "S1", "0001", "A1", "1", "3000");
    f.Stored(ClassFixture::Previous, "S2", "0001", "B2", "2", "700");
    // The trigger refuses S2's summary row, not his lines, so the test also shows that his lines
    // do not stay behind without it.
    f.Database().Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON TFM05 WHEN NEW.STUD_NO='S2' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_TRUE(f.StartUp("TF40130"));

    EXPECT_EQ(RunClassViewBatch(f.Run(), f.Database().Person(),
                                {"--month", "97/12", "--class", "C1", "--copy-previous"},
                                &ClassFixture::Now),
              NotConnected);
    const QStringList told = f.Database().Person().Texts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("已寫入 1 位學生：S1 王小明")))
        << told.first().toStdString();
    // S3 and S4 had nothing to copy and are not counted here; S2 is the one not written.
    EXPECT_TRUE(told.first().contains(QStringLiteral("未寫入 1 位"))) << told.first().toStdString();
    EXPECT_EQ(f.Lines("S1").size(), 1);
    EXPECT_TRUE(f.Lines("S2").isEmpty());
}

}  // namespace
