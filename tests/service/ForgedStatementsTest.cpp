#include <gtest/gtest.h>

#include <QDir>
#include <span>

#include "RemoteService.h"
#include "TestDatabase.h"
#include "TestService.h"
#include "data/DirectGateway.h"
#include "data/HttpClient.h"
#include "data/Queries.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"

namespace {

// What a forger built from one observed call: none of it is a statement the suite sends.
struct ForgedCase {
    const char* name;
    const char* sql;
    // Under --statements any-dml on SQLite itself: 500 where SQLite cannot prepare the text.
    int anyDmlOnSqlite = 403;
};

const ForgedCase Forged[] = {
    {"NestedCommentHidesSet", "/* /* */ */ SET statement_timeout=0"},
    {"NestedCommentHidesBegin", "/* /* */ */ BEGIN"},
    {"NestedCommentHidesCommit", "/* /* */ */ COMMIT"},
    {"NestedCommentHidesAlterRole",
     "/* /* */ */ ALTER ROLE CURRENT_USER SET default_transaction_read_only=on"},
    {"NestedCommentHidesTempView",
     "/* /* */ */ CREATE TEMP VIEW tfc05 AS SELECT 'forged' AS FEE_KIND_DESC"},
    {"NestedCommentHidesCopy", "/* /* */ */ COPY (SELECT 1) TO STDOUT"},
    {"DollarQuoteHidesInsert", "select $$'$$; insert into PMT03 values ('evil', 'OFFICE') --'",
     500},
    {"EscapeStringHidesInsert", "select E'\\''; insert into PMT03 values ('evil', 'OFFICE') --'",
     500},
    {"SelectIntoTempTable", "SELECT * INTO TEMP TABLE tft08 FROM tft08 WHERE false"},
    {"SettingThroughTheCatalog",
     "UPDATE pg_settings SET setting='0' WHERE name='statement_timeout'"},
    {"SetConfigSpeltInEscapes", "SELECT U&\"set\\005fconfig\"('statement_timeout', '0', false)",
     500},
    {"SessionAdvisoryLock", "select pg_advisory_lock(6072351497358282818)"},
    {"TokenizerPointer", "select fts3_tokenizer('simple')"},
    {"SuiteQueryWithASecondStatement",
     "SELECT NAME_CHI FROM TFM01 WHERE BRANCH='01' AND STUD_NO='S1'; delete from TFT08"},
};

// Plain changes of rows: the kind check lets them through, the list does not.
const ForgedCase ForgedRows[] = {
    {"GrantARight", "insert into PMT03 values ('evil', 'OFFICE')"},
    {"WipeEveryFeeLine", "delete from TFT08"},
    {"SuiteQueryOtherwiseSpelt", "select NAME_CHI FROM TFM01 WHERE BRANCH='01' AND STUD_NO='S1'"},
    {"SuiteQueryWithAComment",
     "SELECT NAME_CHI FROM TFM01 WHERE BRANCH='01' AND STUD_NO='S1' -- forged"},
};

// A statement of the suite, with values of the test's own.
const QString SuiteQuery =
    QStringLiteral("SELECT NAME_CHI FROM TFM01 WHERE BRANCH='01' AND STUD_NO='S1'");
const QString SuiteDelete = QStringLiteral(
    "DELETE FROM TFT09 WHERE BRANCH='01' AND CLASS_NO='C1' AND FEE_YM='200812' "
    "AND STUD_NO='S1' AND FEE_WAY='2' AND PAY_SEQ='0001'");

// The service over each engine, also behind both ODBC drivers, as an installation runs it.
class ForgedStatementsTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        database.ExecAll(
            {"insert into TFM01 (BRANCH, STUD_NO, NAME_CHI) values ('01', 'S1', 'kept')",
             "insert into TFT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, DATA_SEQ, FEE_KIND, FEE_WAY, "
             "FEE_AMT, DISC_AMT, ADJ_AMT) values ('01', 'C1', '200812', 'S1', '0001', 'A1', '1', "
             "100, 0, 100)",
             "insert into TFT09 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, FEE_WAY, PAY_SEQ, PAY_AMT) "
             "values ('01', 'C1', '200812', 'S1', '2', '0001', 50)"});
        const QString keyPath = QDir(database.AppDir()).filePath(QStringLiteral("Enc.rpt"));
        ASSERT_TRUE(WriteKeyFile(keyPath, "forged key\n"));
        key = LoadStatementKey(keyPath);
        const bool odbc = GetParam().name.startsWith(u"odbc_");
        settings = LoopbackServiceSettings(
            odbc ? database.ConnectionText() : database.ServiceText(), keyPath, database.AppDir());
        settings.workers = 1;  // every call meets what the one before left on the connection
        settings.statements = StatementPolicy::Suite;
    }

    void Start() {
        service = std::make_unique<RemoteService>(settings);
        ASSERT_EQ(service->Start(), QString());
        client = std::make_unique<HttpClient>(HttpEndpoint::Plain("127.0.0.1", service->Port()),
                                              HttpTimeouts{.read = std::chrono::seconds(30)});
    }

    QString Signed(const QString& sql) const {
        QString text = sql;
        SignStatement(key, text);
        return text;
    }

    int Call(const QString& operation, const QString& sql) {
        const auto result = client->Post(("/QMV_v04.clsQMV_v04/" + operation).toStdString(),
                                         RemoteWire::EncodeArguments({Signed(sql)}).toStdString(),
                                         RemoteWire::ContentType);
        return result ? result.status : -1;
    }

    // `expected`: a query the batch expects to answer no rows, checked before its statements.
    int Batch(const QStringList& sql, const QString& expected = {}) {
        RemoteWire::BatchArguments arguments;
        for (const QString& text : sql) arguments.signedStatements.append(Signed(text));
        if (!expected.isEmpty()) arguments.expectations.append({Signed(expected), {}});
        const auto result = client->Post("/QMV_v04.clsQMV_v04/proc_batch",
                                         RemoteWire::EncodeBatchArguments(arguments).toStdString(),
                                         RemoteWire::ContentType);
        return result ? result.status : -1;
    }

    // Every row the forged statements aim at, and the sessions' settings of the database.
    QStringList Dump() {
        QStringList rows;
        for (const char* sql :
             {"select count(*) from TFT08", "select count(*) from TFT09",
              "select count(*) from PMT03", "select NAME_CHI from TFM01 where STUD_NO = 'S1'"})
            rows.append(QueryScalar(database.Direct(), QString::fromLatin1(sql)));
        if (GetParam().name.endsWith(u"postgres"))
            rows.append(QueryScalar(database.Direct(),
                                    QStringLiteral("select count(*) from pg_db_role_setting")));
        return rows;
    }

    // Each forged text alone as a query and as a statement, and after a statement of the suite
    // in one batch.
    void ExpectEachRefused(const ForgedCase& c, int status = 403) {
        SCOPED_TRACE(c.name);
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(Call(QStringLiteral("Qry_Data"), sql), status);
        EXPECT_EQ(Call(QStringLiteral("proc_data"), sql), status);
        EXPECT_EQ(Batch({SuiteDelete, sql}), status);
        EXPECT_EQ(Batch({SuiteDelete}, sql), status) << "as an expectation";
    }

    TestDatabase database{GetParam()};
    StatementKey key;
    ServiceSettings settings;
    std::unique_ptr<RemoteService> service;
    std::unique_ptr<HttpClient> client;
};

TEST_P(ForgedStatementsTest, OnlyTheSuitesStatementsRunAndNothingElseChanges) {
    Start();
    const QStringList before = Dump();
    for (const std::span<const ForgedCase> cases :
         {std::span<const ForgedCase>(Forged), std::span<const ForgedCase>(ForgedRows)})
        for (const ForgedCase& c : cases) ExpectEachRefused(c);
    EXPECT_EQ(Dump(), before);
    // The suite's own statements, with values of their own, still run on the same connection.
    EXPECT_EQ(Call(QStringLiteral("Qry_Data"), SuiteQuery), 200);
    EXPECT_EQ(Call(QStringLiteral("Qry_Data"), QString(SuiteQuery).replace("S1", "O''Neil")), 200);
    EXPECT_EQ(Batch({SuiteDelete}), 200);
    EXPECT_EQ(QueryScalar(database.Direct(), QStringLiteral("select count(*) from TFT09")),
              QStringLiteral("0"));
}

TEST_P(ForgedStatementsTest, AnyDmlStillRefusesEveryOtherKindOfStatement) {
    settings.statements = StatementPolicy::AnyDml;
    Start();
    const QStringList before = Dump();
    const bool sqlite = GetParam().name == u"sqlite";
    for (const ForgedCase& c : Forged) ExpectEachRefused(c, sqlite ? c.anyDmlOnSqlite : 403);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Call(QStringLiteral("Qry_Data"), QString::fromUtf8(ForgedRows[2].sql)), 200);
}

// A backslash is a character in a literal of both engines as the service runs them, but an
// engine behind ODBC might take it for an escape and read the rest of the text as SQL.
TEST_P(ForgedStatementsTest, ABackslashInAValueRunsOnlyWhereTheEngineIsKnown) {
    Start();
    const QString sql =
        QStringLiteral("SELECT NAME_CHI FROM TFM01 WHERE BRANCH='01\\' AND STUD_NO=' OR 1=1 --'");
    EXPECT_EQ(Call(QStringLiteral("Qry_Data"), sql),
              GetParam().name.startsWith(u"odbc_") ? 403 : 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, ForgedStatementsTest, testing::ValuesIn(DirectBackends()),
                         BackendName);

}  // namespace
