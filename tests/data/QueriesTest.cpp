#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "data/Queries.h"

namespace {

TEST(SqlLiteralTest, TrimsAndDoublesQuotes) {
    EXPECT_EQ(SqlLiteral(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(SqlLiteral(QStringLiteral("  abc  ")), QStringLiteral("'abc'"));
    EXPECT_EQ(SqlLiteral(QString()), QStringLiteral("''"));
    EXPECT_EQ(SqlLiteral(QStringLiteral("'; --")), QStringLiteral("'''; --'"));
    EXPECT_EQ(QuoteDoubled(QStringLiteral(" a'b ")), QStringLiteral(" a''b "));
}

TEST(RejoinTokensTest, RewritesTheListWithCommas) {
    struct Case {
        QString list, joined;
        short count;
    };
    for (const Case& c : {Case{"A;B;C", "A,B,C", 2}, Case{"A;B;", "A,B", 1},
                          Case{"A;;B", "A,,B", 2}, Case{"A", "A", 0}, Case{"", "", 0}}) {
        QString list = c.list;
        EXPECT_EQ(RejoinTokens(list), c.count) << c.list.toStdString();
        EXPECT_EQ(list, c.joined) << c.list.toStdString();
    }
}

class QueriesTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        database.ExecAll({"insert into TFC05 values ('01', 'A1', '學費', '1', '3000')",
                          "insert into TFC05 values ('01', 'B1', NULL, '2', '500')",
                          "insert into TFC05 values ('02', 'A1', '別校', '1', '1')"});
    }
    TestDatabase database{GetParam()};
};

TEST_P(QueriesTest, LookupFieldsAnswersSeparatedValues) {
    Gateway& db = database.Db();
    EXPECT_EQ(
        LookupFields(db, QStringLiteral("FEE_KIND_DESC;FEE_WAY;FEE_AMT"), QStringLiteral("TFC05"),
                     QStringLiteral("BRANCH='01' AND FEE_KIND"), QStringLiteral("A1")),
        QStringLiteral("學費;1;3000"));
    EXPECT_EQ(LookupFields(db, QStringLiteral("FEE_KIND;FEE_KIND_DESC"), QStringLiteral("TFC05"),
                           QStringLiteral("BRANCH"), QStringLiteral("01")),
              QStringLiteral("A1;學費;B1;"));
    EXPECT_EQ(LookupFields(db, QStringLiteral("COUNT(*)"), QStringLiteral("TFC05")),
              QStringLiteral("3"));
    EXPECT_EQ(LookupFields(db, QStringLiteral("FEE_WAY"), QStringLiteral("TFC05"),
                           QStringLiteral("BRANCH;FEE_KIND"), QStringLiteral("02;A1")),
              QStringLiteral("1"));
    // A value with a quote is matched as text, never as SQL.
    EXPECT_EQ(LookupFields(db, QStringLiteral("FEE_WAY"), QStringLiteral("TFC05"),
                           QStringLiteral("FEE_KIND"), QStringLiteral("x' OR '1'='1")),
              QString());
}

TEST_P(QueriesTest, QueryScalarTakesTheLastNonNullFirstField) {
    Gateway& db = database.Db();
    database.ExecAll({"insert into TCM00 values ('1', 'a')", "insert into TCM00 values ('2', NULL)",
                      "insert into TCM00 values ('3', 'c')"});
    EXPECT_EQ(QueryScalar(db, QStringLiteral("select SYS_NAME from TCM00 order by SYS_ID")),
              QStringLiteral("c"));
    database.Exec("update TCM00 set SYS_NAME = NULL where SYS_ID = '3'");
    database.Exec("update TCM00 set SYS_NAME = 'b' where SYS_ID = '2'");
    EXPECT_EQ(QueryScalar(db, QStringLiteral("select SYS_NAME from TCM00 order by SYS_ID")),
              QStringLiteral("b"));
    EXPECT_EQ(QueryScalar(db, QStringLiteral("select SYS_NAME from TCM00 where 1 = 0")), QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, QueriesTest, testing::ValuesIn(AllBackends()), BackendName);

}  // namespace
