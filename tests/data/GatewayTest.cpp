/*
 * Runs the same checks against each database backend through the Gateway interface, so that
 * callers can rely on one behaviour whichever engine or mode is in use. The cases cover the life
 * of a result set, escapes, literals, numbers, case-insensitive fee kinds and errors. A gateway
 * has one current result set: opening another or releasing it empties the set an earlier reader
 * still holds. Transactions are tested on the direct backends alone, and the last tests open ODBC
 * connections of their own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestDatabase.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

class GatewayTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { TF_REQUIRE_DATABASE(database); }

    // Returns the first column of a query as texts. NULL becomes "<null>" so that a test can tell
    // it from an empty string.
    QStringList Column(const QString& sql) {
        // OpenResultSet takes a text it may modify, so the constant argument is copied first.
        QString statement = sql;
        db().OpenResultSet(statement);
        const auto rs = db().ResultSet();
        QStringList values;
        for (; !rs->Eof(); rs->MoveNext())
            values.append(rs->IsNull(0) ? QStringLiteral("<null>") : NzText(rs->Field(0)));
        // Must follow the loop, because releasing empties the set that rs still points to.
        db().ReleaseDataObjects();
        return values;
    }

    Gateway& db() { return database.Db(); }

    TestDatabase database{GetParam()};
};

TEST_P(GatewayTest, ReadsTheWholeAnswerAsAStaticCopy) {
    database.ExecAll({"insert into TCM00 values ('k1', '甲')",
                      "insert into TCM00 values ('k2', NULL)",
                      "insert into TCM00 values ('k3', 'c')"});
    QString sql = QStringLiteral("select SYS_ID, SYS_NAME from TCM00 order by SYS_ID");
    db().OpenResultSet(sql);
    const auto rs = db().ResultSet();
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(NzText(rs->Field(0)), QStringLiteral("k1"));
    EXPECT_EQ(NzText(rs->Field(1)), QStringLiteral("甲"));
    rs->MoveNext();
    EXPECT_TRUE(rs->IsNull(1));
    EXPECT_FALSE(rs->IsNull(0));
    // From the second row, the first move reaches the third and last row and the next one passes
    // the end. There Eof holds and a field reads as null instead of failing.
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->IsNull(0));
    db().ReleaseDataObjects();
    EXPECT_EQ(rs->RecordCount(), 0);
}

TEST_P(GatewayTest, ALaterQueryLeavesTheEarlierReaderWithAnEndedSet) {
    database.ExecAll(
        {"insert into TCM00 values ('k1', 'a')", "insert into TCM00 values ('k2', 'b')"});
    QString first = QStringLiteral("select SYS_ID from TCM00");
    db().OpenResultSet(first);
    const auto reader = db().ResultSet();
    ASSERT_EQ(reader->RecordCount(), 2);
    // QueryScalar opens its own result set on the same gateway, which ends the one reader holds.
    // Code that queries inside a read loop would therefore lose its remaining rows.
    EXPECT_EQ(QueryScalar(db(), QStringLiteral("select count(*) from TCM00")), QStringLiteral("2"));
    EXPECT_TRUE(reader->Eof());
    EXPECT_EQ(reader->RecordCount(), 0);
    EXPECT_TRUE(reader->IsNull(0));
}

TEST_P(GatewayTest, SubstringEscapeRunsOnEveryEngine) {
    // Positions count from 1: characters 1 to 6 of 20081201 give 200812, and the two from position
    // 7 of 20090601 give 01.
    database.Exec(
        "insert into TFM02 (BRANCH, CLASS_KEY, ST_DATE, END_DATE) values "
        "('01', 'C1', '20081201', '20090601')");
    EXPECT_EQ(Column("select {FN SUBSTRING(ST_DATE,1,6)} from TFM02 where BRANCH='01' "
                     "and {fn SUBSTRING(END_DATE,7,2)}='01'"),
              QStringList{"200812"});
}

TEST_P(GatewayTest, LiteralsRoundTripExactly) {
    // Texts that would break or change a statement if quoted badly: quotes, a backslash, a comment
    // mark, a semicolon and an escape that must not be translated inside a literal.
    const QStringList values = {
        "O'Neil", "back\\slash",       "a -- b", "收費年月 格式錯誤", "{FN SUBSTRING(x,1,1)}",
        "''",     "; drop table TCM00"};
    // The keys run from k0 to k6, so sorting by SYS_ID returns the values in the order of the
    // list. An eleventh value would break this, since k10 sorts before k2.
    for (int i = 0; i < values.size(); ++i)
        EXPECT_TRUE(db().ExecuteStatement(QStringLiteral("insert into TCM00 values ('k%1', %2)")
                                              .arg(i)
                                              .arg(SqlLiteral(values[i]))));
    EXPECT_EQ(Column("select SYS_NAME from TCM00 order by SYS_ID"), values);
}

TEST_P(GatewayTest, NumbersComeBackAsTheirValue) {
    database.Exec(
        "insert into TFT09 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, FEE_WAY, PAY_SEQ, PAY_AMT) "
        "values ('01', 'C1', '200812', 'S1', '1', '0001', " +
        PlainNumber(1234.56) + ")");
    database.Exec(
        "insert into TFT09 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, FEE_WAY, PAY_SEQ, PAY_AMT) "
        "values ('01', 'C1', '200812', 'S1', '1', '0002', 3000)");
    // 1234.56 and 3000 add up to 4234.56. The sum is compared as a number because engines may
    // write the same value with different digits.
    const QStringList sums = Column("select SUM(PAY_AMT) from TFT09");
    ASSERT_EQ(sums.size(), 1);
    EXPECT_DOUBLE_EQ(TextValue(sums[0]), 4234.56);
}

TEST_P(GatewayTest, FeeKindsCompareWithoutRegardToCase) {
    // The fee line holds a1 and the branch's list A1. Joins, equality and LIKE must match them on
    // each engine, while the value returned keeps the case it was stored in.
    database.ExecAll(
        {"insert into TFC05 (BRANCH, FEE_KIND, FEE_KIND_DESC, FEE_WAY, FEE_AMT) values "
         "('01', 'A1', '學費', '1', '3000')",
         "insert into TFT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, DATA_SEQ, FEE_KIND, FEE_WAY) "
         "values "
         "('01', 'C1', '200812', 'S1', '0001', 'a1', '1')"});
    EXPECT_EQ(Column("SELECT A.FEE_KIND FROM TFT08 A,TFC05 B WHERE A.FEE_KIND=B.FEE_KIND"),
              QStringList{"a1"});
    EXPECT_EQ(Column("select FEE_KIND_DESC from TFC05 where BRANCH='01' AND FEE_KIND='a1'"),
              QStringList{"學費"});
    EXPECT_EQ(Column("select FEE_KIND from TFC05 where FEE_KIND like 'a%'"), QStringList{"A1"});
}

TEST_P(GatewayTest, FailuresAreRaisedWithNumberAndDescription) {
    // A failing query throws in both modes, but a failing statement does not: a remote gateway
    // returns false and leaves a message for the user, a direct one throws DbError. Callers of
    // ExecuteStatement must handle both.
    QString bad = QStringLiteral("select NO_SUCH_COLUMN from TCM00");
    try {
        db().OpenResultSet(bad);
        FAIL() << "a bad query ran";
    } catch (const DbError& e) {
        EXPECT_NE(e.Number(), 0);
        EXPECT_FALSE(e.Description().isEmpty());
    }
    const QString badStatement = QStringLiteral("insert into NO_SUCH_TABLE values (1)");
    if (GetParam().remote) {
        EXPECT_FALSE(db().ExecuteStatement(badStatement));
        EXPECT_FALSE(database.Person().Messages().isEmpty());
    } else {
        EXPECT_THROW(db().ExecuteStatement(badStatement), DbError);
    }
    // The gateway is still usable afterwards.
    EXPECT_EQ(QueryScalar(db(), QStringLiteral("select count(*) from TCM00")), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Backends, GatewayTest, testing::ValuesIn(AllBackends()), BackendName);

// The remote mode runs every statement on its own: there is no transaction across calls.
class TransactionTest : public GatewayTest {};

TEST_P(TransactionTest, RollbackLeavesNothingAndCommitKeepsAll) {
    {
        // This guard goes out of scope without Commit, which rolls the insert back.
        TransactionGuard guard(db());
        db().ExecuteStatement(QStringLiteral("insert into TCM00 values ('gone', 'x')"));
    }
    {
        TransactionGuard guard(db());
        db().ExecuteStatement(QStringLiteral("insert into TCM00 values ('kept', 'x')"));
        // Without this call the second row would be lost like the first.
        guard.Commit();
    }
    EXPECT_EQ(Column("select SYS_ID from TCM00"), QStringList{"kept"});
}

INSTANTIATE_TEST_SUITE_P(Backends, TransactionTest, testing::ValuesIn(DirectBackends()),
                         BackendName);

TEST(DirectGatewayTest, OdbcDataSourceNameIsPassedOnceAsDsn) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dsn.db"));
    {
        // The file is created first and then filled in a scope of its own, so this gateway is
        // closed before ODBC opens the same file.
        CreateSqliteFile(QStringLiteral("Provider=SQLite;Data Source=") + file, dir.path());
        DirectGateway create(QStringLiteral("Provider=SQLite;Data Source=") + file, dir.path());
        create.ExecuteStatement(QStringLiteral("create table TCM00 (SYS_ID varchar(10))"));
        create.ExecuteStatement(QStringLiteral("insert into TCM00 values ('x')"));
    }
    QFile ini(dir.filePath(QStringLiteral("odbc.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[tfdemo]\nDriver=SQLite3\nDatabase=%1\n").arg(file).toUtf8());
    ini.close();
    // Points the ODBC driver manager at the temporary file, where tfdemo is defined, instead of
    // the machine's own list of data sources.
    qputenv("ODBCINI", ini.fileName().toUtf8());
    // With or without "DSN=" in front, the name must reach the same source, whose table has one
    // row.
    for (const char* text : {"DSN=tfdemo", "tfdemo"}) {
        DirectGateway odbc(QString::fromUtf8(text), dir.path());
        EXPECT_EQ(QueryScalar(odbc, QStringLiteral("select count(*) from TCM00")),
                  QStringLiteral("1"))
            << text;
    }
    // The environment belongs to the whole process, so the setting is removed before other tests
    // run.
    qunsetenv("ODBCINI");
}

TEST(DirectGatewayTest, RefusedConnectionNamesNoPassword) {
    QTemporaryDir dir;
    try {
        // Nothing is expected to listen on port 1, so the connection fails. The error must still
        // say something, but without the password from the connection text.
        DirectGateway refused(QStringLiteral("Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=1;"
                                             "Database=x;Uid=u;Pwd=Very$ecret1"),
                              dir.path());
        FAIL() << "connected to nothing";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.Description().contains(QStringLiteral("Very$ecret1")));
        EXPECT_FALSE(e.Description().isEmpty());
    }
}

}  // namespace
