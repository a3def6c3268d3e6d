/*
 * Checks how long AnswerReuse lets a gateway repeat an earlier answer instead of asking the
 * database again. While the object lives, a repeated query gives the same answer even if another
 * connection has written; a write through the same gateway makes the next query read afresh. Count
 * is the probe: a stale count shows reuse, a new one shows a real read.
 */
#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"

namespace {

// Another clerk's program, writing to the same database on a connection of its own.
class AnswerReuseTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { TF_REQUIRE_DATABASE(database); }

    void OtherClerkWrites(const QString& sql) {
        if (GetParam().remote) {
            database.Exec(sql);
            return;
        }
        // A separate gateway is needed because a write through database.Db() would itself end the
        // reuse being tested.
        DirectGateway other(database.ConnectionText(), database.AppDir());
        other.ExecuteStatement(sql);
    }

    QString Count() {
        return QueryScalar(database.Db(), QStringLiteral("select count(*) from TCM00"));
    }

    TestDatabase database{GetParam()};
};

TEST_P(AnswerReuseTest, TheSameQueryInOneLoadAnswersAsBeforeAndNeverAfter) {
    {
        AnswerReuse reuse(database.Db());
        EXPECT_EQ(Count(), QStringLiteral("0"));
        OtherClerkWrites(QStringLiteral("insert into TCM00 values ('k1', 'a')"));
        EXPECT_EQ(Count(), QStringLiteral("0"));
        {
            // The end of a nested scope must not end the reuse of the outer one.
            AnswerReuse nested(database.Db());
            EXPECT_EQ(Count(), QStringLiteral("0"));
        }
        EXPECT_EQ(Count(), QStringLiteral("0"));  // the outer load still runs
    }
    // With the outer scope gone, the other clerk's row is counted at last.
    EXPECT_EQ(Count(), QStringLiteral("1"));
}

TEST_P(AnswerReuseTest, AWriteOfTheLoadItselfIsReadBack) {
    AnswerReuse reuse(database.Db());
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_TRUE(
        database.Db().ExecuteStatement(QStringLiteral("insert into TCM00 values ('k1', 'a')")));
    EXPECT_EQ(Count(), QStringLiteral("1"));
    // The batch call must discard kept answers just as the single statement does, or the count
    // would stay at 1.
    EXPECT_TRUE(database.Db().ExecuteStatements({QStringLiteral("delete from TCM00")}));
    EXPECT_EQ(Count(), QStringLiteral("0"));
}

TEST_P(AnswerReuseTest, AReusedAnswerIsANewSetAndTheTextIsSignedAsEver) {
    database.Exec(QStringLiteral("insert into TCM00 values ('k1', 'a')"));
    AnswerReuse reuse(database.Db());
    const QString sql = QStringLiteral("select SYS_ID from TCM00");
    // OpenResultSet may change the text it is given, so each call gets its own copy.
    QString first = sql;
    database.Db().OpenResultSet(first);
    const auto reader = database.Db().ResultSet();
    QString again = sql;
    database.Db().OpenResultSet(again);
    EXPECT_TRUE(reader->Eof());
    ASSERT_EQ(database.Db().ResultSet()->RecordCount(), 1);
    EXPECT_EQ(database.Db().ResultSet()->Field(0).toString(), QStringLiteral("k1"));
    EXPECT_EQ(again, first);
    // In remote mode the text comes back with ten characters in front of the SQL, also when the
    // answer is reused; in direct mode it must not.
    EXPECT_EQ(again.endsWith(sql) && again.size() == sql.size() + 10, GetParam().remote);
}

INSTANTIATE_TEST_SUITE_P(Backends, AnswerReuseTest, testing::ValuesIn(AllBackends()), BackendName);

}  // namespace
