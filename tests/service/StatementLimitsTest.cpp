/*
 * Drives a running service over loopback HTTP to check that it refuses statements of the wrong
 * kind, stops ones that run too long, bounds the size of answers and recovers from a lost database
 * connection. The fixture prepares a database, a signing key and small limits, starts the service
 * and connects a client to its port. Tests send signed SQL through that client and judge the
 * status and decoded error, and several then read the database over a separate connection to see
 * what was written. Limits come from the settings a service is built with, so changing them takes
 * a restart.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <thread>

#include "RemoteService.h"
#include "TestDatabase.h"
#include "TestService.h"
#include "data/ConnectionText.h"
#include "data/DirectGateway.h"
#include "data/HttpClient.h"
#include "data/Queries.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"

namespace {

using namespace std::chrono_literals;

// A query that never ends by itself.
const QString Runaway = QStringLiteral(
    "select count(*) from (with recursive r(n) as (select 1 union all select n + 1 from r) "
    "select n from r) t");

// What a test sees of one call. A status of -1 means that no HTTP answer came, with the client's
// reason as description; a 200 leaves number and description at their defaults.
struct Answer {
    int status = 0;
    qint32 number = 0;  // of an error answer
    QString description;
};

// A service of the test's own on one engine, with small bounds and one worker, so that a
// worker's connection is the same from one call to the next.
class StatementLimitsTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        database.Exec("insert into TCM00 values ('TF', 'kept')");
        // Both sides use this one file: the test signs with the key loaded from it and the service
        // is given its path, so it is written before the service starts.
        const QString keyPath = QDir(database.AppDir()).filePath(QStringLiteral("Enc.rpt"));
        ASSERT_TRUE(WriteKeyFile(keyPath, "limits key\n"));
        key = LoadStatementKey(keyPath);
        const bool odbc = GetParam().name.startsWith(u"odbc_");
        settings = LoopbackServiceSettings(
            odbc ? database.ConnectionText() : database.ServiceText(), keyPath, database.AppDir());
        settings.workers = 1;
        settings.statementLimit = 300ms;
        settings.maxAnswerBytes = 64 * 1024;
        Restart();
    }

    void Restart() {
        // The old service is gone before its successor is built, and the client comes last because
        // it needs the port of a started service; an empty string from Start means success. The
        // read timeout of 30 s is far above the statement limits used here, so a slow statement is
        // ended by the service and not by the client giving up.
        service.reset();
        service = std::make_unique<RemoteService>(settings);
        ASSERT_EQ(service->Start(), QString());
        client = std::make_unique<HttpClient>(HttpEndpoint::Plain("127.0.0.1", service->Port()),
                                              HttpTimeouts{.read = std::chrono::seconds(30)});
    }

    Answer Call(const QString& operation, const QString& sql) {
        QString text = sql;
        SignStatement(key, text);
        const auto result = client->Post(("/QMV_v04.clsQMV_v04/" + operation).toStdString(),
                                         RemoteWire::EncodeArguments({text}).toStdString(),
                                         RemoteWire::ContentType);
        if (!result) return {-1, 0, QString::fromStdString(result.why)};
        Answer answer{result.status, 0, {}};
        if (result.status != 200) {
            const DbError error =
                RemoteWire::DecodeError(QByteArray::fromStdString(result.body), result.status);
            answer.number = error.Number();
            answer.description = error.Description();
        }
        return answer;
    }
    // Goes past the service on a fresh connection, so it shows what is committed in the database
    // and not what the worker's connection may still hold.
    QString Direct(const QString& sql) {
        DirectGateway direct(database.ConnectionText(), database.AppDir());
        return QueryScalar(direct, sql);
    }
    bool IsSqlite() const { return GetParam().name == u"sqlite"; }

    // Declared first and so destroyed last: the client and then the service go before the database
    // they work on.
    TestDatabase database{GetParam()};
    StatementKey key;
    ServiceSettings settings;
    std::unique_ptr<RemoteService> service;
    std::unique_ptr<HttpClient> client;
};

struct KindCase {
    const char* name;
    QString sql;  // "%1": a file in the test's folder
    int status;
};

TEST_P(StatementLimitsTest, OnlyOneSelectInsertUpdateOrDeleteRuns) {
    const QString evilFile = QDir(database.AppDir()).filePath(QStringLiteral("evil.db"));
    // Accepted statements leave the row as it was, so one check after both rounds is enough:
    // SUBSTRING('kept',1,4) is 'kept' again, and the delete asks for 'none' while the row has
    // 'TF'. That delete passes the service's check on both engines; SQLite takes a quoted string
    // as a table name where only a name can stand, while PostgreSQL reports a syntax error, hence
    // 500.
    const KindCase cases[] = {
        {"DropTable", "DROP TABLE TCM00", 403},
        {"CreateTable", "CREATE TABLE EVIL (A INT)", 403},
        {"CreateInsideAnEscape", "CREATE TABLE EVIL AS SELECT {fn SUBSTRING('abc',1,1)} AS A", 403},
        {"Attach", "ATTACH DATABASE '%1' AS evil", 403},
        {"VacuumInto", "VACUUM INTO '%1'", 403},
        {"Pragma", "PRAGMA writable_schema = 1", 403},
        {"Begin", "BEGIN", 403},
        {"SessionSetting", "select set_config('statement_timeout', '0', false)", 403},
        {"CommentBeforeDrop", "/* select */ DROP TABLE TCM00", 403},
        {"SecondStatement", "select count(*) from TCM00; delete from TCM00", 403},
        {"SecondAfterInsert", "insert into TCM00 values ('X', 'y'); drop table TCM00", 403},
        {"SecondAfterLiteral", "update TCM00 set SYS_NAME = ';' ; drop table TCM00", 403},
        {"TrailingSemicolon", "update TCM00 set SYS_NAME = 'kept';", 200},
        {"LiteralHoldsSemicolon", "update TCM00 set SYS_NAME = 'kept' where SYS_ID <> 'a;b'", 200},
        {"Escape", "update TCM00 set SYS_NAME = {fn SUBSTRING(SYS_NAME,1,4)}", 200},
        {"LiteralNamesTheTable", "delete from 'TCM00' where SYS_ID = 'none'",
         IsSqlite() ? 200 : 500},
    };
    // The second round meets what the first one left checked on the worker's connection.
    for (const char* round : {"first", "again"}) {
        for (const KindCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + round);
            const Answer answer = Call(QStringLiteral("proc_data"), QString(c.sql).arg(evilFile));
            EXPECT_EQ(answer.status, c.status) << answer.description.toStdString();
            // A refusal carries 403 as HTTP status and as error number alike, which tells it from
            // an engine's own error, answered with 500.
            if (c.status == 403) {
                EXPECT_EQ(answer.number, 403);
                EXPECT_TRUE(answer.description.contains(QStringLiteral("statement")));
            }
        }
    }
    // The status alone would not show that nothing ran, so the row, the file and the table that
    // the refused statements aimed at are looked up directly.
    EXPECT_EQ(Direct(QStringLiteral("select SYS_NAME from TCM00")), QStringLiteral("kept"));
    EXPECT_FALSE(QFileInfo::exists(evilFile));
    EXPECT_THROW(Direct(QStringLiteral("select count(*) from EVIL")), DbError);
    // A query is held to the same rule.
    EXPECT_EQ(Call(QStringLiteral("Qry_Data"), QStringLiteral("select 1; drop table TCM00")).status,
              403);
}

// Behind ODBC too where PostgreSQL is behind the driver: the call's transaction bounds it.
class RunawayTest : public StatementLimitsTest {};

TEST_P(RunawayTest, StatementIsStoppedWithTheCongestionNumber) {
    // The recursion has no end condition, so the 300 ms limit from SetUp has to end it.
    const Answer stopped = Call(QStringLiteral("Qry_Data"), Runaway);
    EXPECT_EQ(stopped.status, 500);
    EXPECT_EQ(stopped.number, DbError::TimeoutNumber) << stopped.description.toStdString();
    // The worker is free again and its connection still usable.
    EXPECT_EQ(Call(QStringLiteral("Qry_Data"), QStringLiteral("select count(*) from TCM00")).status,
              200);
}

// What a single step of SQLite does is beyond the progress handler: its values and patterns
// are bounded instead, so that such a statement fails at once.
class PostgresBatchTest : public StatementLimitsTest {};

// Two statements of a batch that each wait for a row less than the limit, but more than it
// together: the batch ends with the congestion number at its one deadline and writes nothing.
TEST_P(PostgresBatchTest, TheStatementsOfABatchShareOneDeadline) {
    settings.statementLimit = 2s;
    Restart();
    database.ExecAll({"insert into TFM06 values ('01', 'C1', 'S1', 'Y')",
                      "insert into TFM06 values ('01', 'C1', 'S2', 'Y')"});
    std::atomic<int> holding{0};
    // Another clerk's transaction on each row, given up after `hold`.
    const auto holder = [&](const char* student, std::chrono::milliseconds hold) {
        // The student and the hold time are captured by value because they are parameters of a
        // call that has returned by the time the thread reads them.
        return std::thread([&, student, hold] {
            DirectGateway other(database.ConnectionText(), database.AppDir());
            other.BeginTransaction();
            other.ExecuteStatement(
                QStringLiteral("update TFM06 set PROC_YN = 'N' where STUD_NO = '%1'").arg(student));
            // Counted only after the update, so once the count is 2 both rows are locked and the
            // batch is sure to meet them.
            ++holding;
            std::this_thread::sleep_for(hold);
            other.RollbackTransaction();
        });
    };
    // The first update waits about 1.4 s for S1, and the second about 1.4 s more until S2 is free
    // at 2.8 s. Each wait is below the 2 s limit, so a deadline per statement would let the batch
    // succeed; one shared deadline ends it during the second wait. S1 must come first in the
    // batch, since S2 alone would wait longer than the limit.
    std::thread first = holder("S1", 1400ms);
    std::thread second = holder("S2", 2800ms);
    while (holding < 2) std::this_thread::yield();
    RemoteWire::BatchArguments batch;
    for (const char* student : {"S1", "S2"}) {
        QString sql =
            QStringLiteral("update TFM06 set PROC_YN = 'X' where STUD_NO = '%1'").arg(student);
        SignStatement(key, sql);
        batch.signedStatements.append(sql);
    }
    const auto result = client->Post("/QMV_v04.clsQMV_v04/proc_batch",
                                     RemoteWire::EncodeBatchArguments(batch).toStdString(),
                                     RemoteWire::ContentType);
    // Joined before any ASSERT, which would return from the test and destroy threads still
    // joinable, ending the process.
    first.join();
    second.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(result.status, 500);
    EXPECT_EQ(
        RemoteWire::DecodeError(QByteArray::fromStdString(result.body), result.status).Number(),
        DbError::TimeoutNumber);
    // The first update had already gone through when the deadline came, so a count of 0 shows that
    // it was rolled back.
    EXPECT_EQ(Direct(QStringLiteral("select count(*) from TFM06 where PROC_YN = 'X'")),
              QStringLiteral("0"));
}

// Adds nothing to the fixture; a type of its own lets its tests be instantiated for other engines
// than the base suite.
class SqliteStepTest : public StatementLimitsTest {};

TEST_P(SqliteStepTest, HugeValuesAndPatternsFailAtOnce) {
    // The value starts with 4 characters and doubles 21 times, to 8388608 at n = 22, and the
    // pattern has 301 characters. Both are below SQLite's default limits, so they fail only where
    // lower ones are set. The pattern is tried against the row from SetUp; an empty table would
    // never evaluate it.
    const struct {
        const char* name;
        QString sql;
        const char* says;
    } cases[] = {
        {"DoublingValue",
         "select count(*) from (with recursive r(n, s) as (select 1, 'abcd' union all select "
         "n + 1, s || s from r where n < 22) select n from r)",
         "too big"},
        {"LongLikePattern",
         "select count(*) from TCM00 where SYS_NAME like '" + QString(300, u'%') + "a'", "pattern"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = Call(QStringLiteral("Qry_Data"), c.sql);
        EXPECT_EQ(answer.status, 500);
        EXPECT_TRUE(answer.description.contains(QString::fromLatin1(c.says)))
            << answer.description.toStdString();
    }
}

TEST_P(StatementLimitsTest, AnswerBeyondTheBoundIsRefusedClearly) {
    // 20000 rows of at least 20 characters make 400000 bytes of text, well over the bound of
    // 65536.
    const Answer tooLarge = Call(
        QStringLiteral("Qry_Data"),
        QStringLiteral("select n, 'twenty characters...' from (with recursive r(n) as (select 1 "
                       "union all select n + 1 from r where n < 20000) select n from r) t"));
    EXPECT_EQ(tooLarge.status, 500);
    EXPECT_TRUE(tooLarge.description.contains(QStringLiteral("fewer rows")))
        << tooLarge.description.toStdString();
    EXPECT_EQ(Call(QStringLiteral("Qry_Data"), QStringLiteral("select * from TCM00")).status, 200);
}

TEST_P(StatementLimitsTest, LostConnectionIsOpenedAnewForTheNextCall) {
    const QString insert = QStringLiteral("insert into TCM00 values ('%1', 'x')");
    // This call makes sure that the worker has a connection open before it is broken.
    ASSERT_EQ(Call(QStringLiteral("proc_data"), insert.arg(QStringLiteral("A"))).status, 200);
    if (IsSqlite()) {
        // The file is replaced by a copy: the worker's connection still holds the old one.
        const QString file = ParseConnectionText(database.ConnectionText(), {}).databaseName;
        ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
        ASSERT_TRUE(QFile::copy(file + QStringLiteral(".away"), file));
    } else {
        database.Exec(
            QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                           "where datname = current_database() and pid <> "
                           "pg_backend_pid()"));
    }
    Call(QStringLiteral("proc_data"), insert.arg(QStringLiteral("B")));  // may find it broken
    const Answer after = Call(QStringLiteral("proc_data"), insert.arg(QStringLiteral("C")));
    EXPECT_EQ(after.status, 200) << after.description.toStdString();
    // A status of 200 is not enough: on SQLite, an insert through the old connection would succeed
    // in the file moved away and be missing here.
    EXPECT_EQ(Direct(QStringLiteral("select count(*) from TCM00 where SYS_ID = 'C'")),
              QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementLimitsTest,
                         testing::Values(Backend{QStringLiteral("sqlite")},
                                         Backend{QStringLiteral("postgres")}),
                         BackendName);

class SqliteFileTest : public StatementLimitsTest {};

TEST_P(SqliteFileTest, DeletedFileIsNotCreatedAgainAndIsUsedOnceRestored) {
    const QString file = ParseConnectionText(database.ConnectionText(), {}).databaseName;
    const QString away = file + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(file, away));
    // SQLite by default creates a missing file on opening it, and an empty database would then
    // take the place of the real one; the second call shows that the failure lasts while the file
    // is away.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(Call(QStringLiteral("Qry_Data"), QStringLiteral("select * from TCM00")).status,
                  200);
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_TRUE(QFile::rename(away, file));
    EXPECT_EQ(Call(QStringLiteral("proc_data"), QStringLiteral("delete from TCM00")).status, 200);
    EXPECT_EQ(Direct(QStringLiteral("select count(*) from TCM00")), QStringLiteral("0"));

    // Nor does a service start on a file that is not there.
    ASSERT_TRUE(QFile::rename(file, away));
    RemoteService missing(settings);
    EXPECT_TRUE(missing.Start().contains(QStringLiteral("does not exist")));
    EXPECT_FALSE(QFileInfo::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Engines, RunawayTest,
                         testing::Values(Backend{QStringLiteral("sqlite")},
                                         Backend{QStringLiteral("postgres")},
                                         Backend{QStringLiteral("odbc_postgres")}),
                         BackendName);

// The batch test needs two transactions holding different rows at once, which SQLite, with one
// writer per database, does not allow.
INSTANTIATE_TEST_SUITE_P(Engines, PostgresBatchTest,
                         testing::Values(Backend{QStringLiteral("postgres")}), BackendName);

INSTANTIATE_TEST_SUITE_P(Engines, SqliteStepTest,
                         testing::Values(Backend{QStringLiteral("sqlite")}), BackendName);

INSTANTIATE_TEST_SUITE_P(Engines, SqliteFileTest,
                         testing::Values(Backend{QStringLiteral("sqlite")}), BackendName);

}  // namespace
