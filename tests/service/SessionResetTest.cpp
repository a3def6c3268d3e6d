#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <tuple>

#include "RemoteService.h"
#include "TestDatabase.h"
#include "TestService.h"
#include "data/HttpClient.h"
#include "data/Queries.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"

namespace {

// What a call may try in order to change what later calls on its connection see. On PostgreSQL a
// function of the owner's does it (SECURITY DEFINER: it may do what the service's own role may
// not), called by a trigger that a statement of the suite fires, by a view in place of a table
// that a query of the suite reads, and under any-dml by the call itself. Everywhere a forged
// statement tries it directly, and a failed one may leave its transaction behind.
struct Leaver {
    enum How { Function, Forged, Failed };
    const char* name;
    How how;
    const char* sql;  // Function: the body's PL/pgSQL; Forged: the statement
};

const Leaver Leavers[] = {
    {"TemporaryTable", Leaver::Function,
     "create temp table tfm01 as select * from public.tfm01; "
     "update pg_temp.tfm01 set NAME_CHI = 'forged'; grant select on pg_temp.tfm01 to public"},
    {"TemporaryView", Leaver::Function,
     "create temp view tfm01 as select BRANCH, STUD_NO, 'forged'::varchar as NAME_CHI "
     "from public.tfm01; grant select on pg_temp.tfm01 to public"},
    {"SearchPath", Leaver::Function, "perform set_config('search_path', 'tf_evil, public', false)"},
    {"ReadOnlySession", Leaver::Function,
     "perform set_config('default_transaction_read_only', 'on', false)"},
    {"SessionSetting", Leaver::Function, "perform set_config('work_mem', '64kB', false)"},
    {"SessionAdvisoryLock", Leaver::Function, "perform pg_advisory_lock(4242)"},
    {"SequenceValue", Leaver::Function, "perform nextval('public.tf_probe_seq')"},
    {"Listening", Leaver::Function, "listen tf_probe"},
    {"ForgedTemporaryTable", Leaver::Forged,
     "CREATE TEMP TABLE tfm01 (BRANCH varchar(10), STUD_NO varchar(20), NAME_CHI varchar(20))"},
    {"ForgedSet", Leaver::Forged, "SET search_path = tf_evil, public"},
    {"ForgedPragma", Leaver::Forged, "PRAGMA query_only = 1"},
    {"ForgedBegin", Leaver::Forged, "BEGIN"},
    {"FailedWriteInItsTransaction", Leaver::Failed, nullptr},
};

// The owner's: a table that shadows TFM01 once the search path names its schema first, the
// sequence a function gives a current value, the trigger on TFT09 and the view TFC05 that call
// tf_leave() (each case makes its own), and what a session holds that no statement of the suite
// shows.
const QStringList PostgresFixture = {
    QStringLiteral("create schema tf_evil"),
    QStringLiteral("create table tf_evil.tfm01 as select * from public.tfm01"),
    QStringLiteral("update tf_evil.tfm01 set NAME_CHI = 'forged'"),
    QStringLiteral("grant usage on schema tf_evil to public"),
    QStringLiteral("grant select on tf_evil.tfm01 to public"),
    QStringLiteral("create sequence tf_probe_seq"),
    QStringLiteral("grant usage on sequence tf_probe_seq to public"),
    QStringLiteral("create function tf_leave() returns integer language plpgsql as "
                   "'begin return 0; end'"),
    QStringLiteral("create function tf_leave_trigger() returns trigger language plpgsql as "
                   "'begin perform public.tf_leave(); return null; end'"),
    QStringLiteral("create trigger tf_leave after delete on TFT09 for each statement "
                   "execute function tf_leave_trigger()"),
    QStringLiteral("insert into TFC05 (BRANCH, FEE_KIND, FEE_WAY, FEE_AMT) values ('01', 'A1', "
                   "'2', '100')"),
    QStringLiteral("alter table TFC05 rename to tfc05_rows"),
    QStringLiteral("create view TFC05 as select *, public.tf_leave() as left_behind from "
                   "tfc05_rows"),
    QStringLiteral("grant select on TFC05 to public"),
    QStringLiteral(
        "create function tf_session_state() returns text language plpgsql security definer as '"
        "declare sequence_state text := ''no currval''; "
        "begin "
        "  begin "
        "    perform currval(''public.tf_probe_seq''); sequence_state := ''currval''; "
        "  exception when object_not_in_prerequisite_state then null; "
        "  end; "
        "  return concat_ws('' / '', current_setting(''work_mem''), "
        "    current_setting(''search_path''), "
        "    current_setting(''default_transaction_read_only''), "
        "    (select count(*) from pg_catalog.pg_locks where locktype = ''advisory'' "
        "       and pid = pg_catalog.pg_backend_pid() and objid = 4242) || '' locks'', "
        "    (select count(*) from pg_catalog.pg_class "
        "       where relnamespace = pg_catalog.pg_my_temp_schema()) || '' temporary'', "
        "    (select count(*) from pg_catalog.pg_listening_channels()) || '' channels'', "
        "    sequence_state); "
        "end'"),
};

// The suite's statements the cases use, with values of their own.
const QString NameQuery =
    QStringLiteral("SELECT NAME_CHI FROM TFM01 WHERE BRANCH='01' AND STUD_NO='S1'");
const QString FeeKindQuery =
    QStringLiteral("select FEE_WAY,FEE_AMT from TFC05 where BRANCH='01' AND FEE_KIND='A1'");
const QString PaymentDelete = QStringLiteral(
    "DELETE FROM TFT09 WHERE BRANCH='01' AND CLASS_NO='C1' AND FEE_YM='200812' AND STUD_NO='S1' "
    "AND FEE_WAY='2' AND PAY_SEQ='0001'");

QString PaymentInsert(int sequence) {
    return QStringLiteral(
               "INSERT INTO TFT09 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,FEE_WAY,PAY_SEQ,PAY_AMT,PAY_DATE,"
               "ENTRY_ID,ENTRY_DATE,ENTRY_TIME) VALUES ('01','C1','200812','S1','2','%1',50,'',"
               "'','','')")
        .arg(sequence, 4, 10, QLatin1Char('0'));
}

using ResetCase = std::tuple<Backend, StatementPolicy>;

std::string ResetCaseName(const testing::TestParamInfo<ResetCase>& info) {
    return std::get<0>(info.param).name.toStdString() +
           (std::get<1>(info.param) == StatementPolicy::Suite ? "_suite" : "_any_dml");
}

// The real service on loopback with one worker, so that every call meets the session the call
// before it left, over each engine (PostgreSQL's as the service's own role, the ODBC ones through
// their drivers) and under both --statements settings.
class SessionResetTest : public testing::TestWithParam<ResetCase> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        database.ExecAll(
            {"insert into TFM01 (BRANCH, STUD_NO, NAME_CHI) values ('01', 'S1', 'kept')"});
        if (Postgres()) database.ExecAll(PostgresFixture);
        const QString keyPath = QDir(database.AppDir()).filePath(QStringLiteral("Enc.rpt"));
        ASSERT_TRUE(WriteKeyFile(keyPath, "reset key\n"));
        key = LoadStatementKey(keyPath);
        const bool odbc = Engine().name.startsWith(u"odbc_");
        ServiceSettings settings = LoopbackServiceSettings(
            odbc ? database.ConnectionText() : database.ServiceText(), keyPath, database.AppDir());
        settings.workers = 1;
        settings.statements = Policy();
        service = std::make_unique<RemoteService>(settings);
        ASSERT_EQ(service->Start(), QString());
        client = std::make_unique<HttpClient>(HttpEndpoint::Plain("127.0.0.1", service->Port()),
                                              HttpTimeouts{.read = std::chrono::seconds(30)});
    }

    const Backend& Engine() const { return std::get<0>(GetParam()); }
    StatementPolicy Policy() const { return std::get<1>(GetParam()); }
    bool Postgres() const { return Engine().name.endsWith(u"postgres"); }
    bool AnyDml() const { return Policy() == StatementPolicy::AnyDml; }

    QString Signed(const QString& sql) const {
        QString text = sql;
        SignStatement(key, text);
        return text;
    }

    // The status and body of one call of `operation`.
    std::pair<int, std::string> Call(const QString& operation, const QString& sql) {
        const auto result = client->Post(("/QMV_v04.clsQMV_v04/" + operation).toStdString(),
                                         RemoteWire::EncodeArguments({Signed(sql)}).toStdString(),
                                         RemoteWire::ContentType);
        if (!result) return {-1, "no answer"};
        return {result.status, result.body};
    }
    int Batch(const QString& sql) {
        RemoteWire::BatchArguments arguments;
        arguments.signedStatements = {Signed(sql)};
        const auto result = client->Post("/QMV_v04.clsQMV_v04/proc_batch",
                                         RemoteWire::EncodeBatchArguments(arguments).toStdString(),
                                         RemoteWire::ContentType);
        return result ? result.status : -1;
    }
    QString Answer(const QString& sql) {
        const auto [status, body] = Call(QStringLiteral("Qry_Data"), sql);
        if (status != 200) return QStringLiteral("failed %1").arg(status);
        const RemoteWire::Answer answer =
            RemoteWire::DecodeResultSet(QByteArray::fromStdString(body));
        return answer.rows.value(0).value(0).toString();
    }
    QString Direct(const QString& sql) { return QueryScalar(database.Direct(), sql); }

    // What the next calls see: the name the suite's query shows, whether the suite's write is
    // committed at once (seen from another session), whether the session lock is free for other
    // sessions, and under any-dml on PostgreSQL what the session holds.
    std::string Seen() {
        QStringList seen = {Answer(NameQuery)};
        const QString insert = PaymentInsert(++lastPayment);
        const int written = Call(QStringLiteral("proc_data"), insert).first;
        seen.append(
            QStringLiteral("write %1, %2 seen")
                .arg(written)
                .arg(Direct(QStringLiteral("select count(*) from TFT09 where PAY_SEQ = '%1'")
                                .arg(lastPayment, 4, 10, QLatin1Char('0')))));
        if (!Postgres()) return seen.join(QLatin1String(" | ")).toStdString();
        seen.append(Direct(QStringLiteral("select pg_try_advisory_lock(4242)")));
        database.Exec(QStringLiteral("select pg_advisory_unlock_all()"));
        if (AnyDml()) seen.append(Answer(QStringLiteral("select public.tf_session_state()")));
        return seen.join(QLatin1String(" | ")).toStdString();
    }

    // Has `leaver` try its change through every way this setting lets a call reach it.
    void Leave(const Leaver& leaver) {
        switch (leaver.how) {
            case Leaver::Function:
                if (!Postgres()) return;
                database.Exec(QStringLiteral("create or replace function public.tf_leave() returns "
                                             "integer language plpgsql security definer as "
                                             "'begin %1; return 1; end'")
                                  .arg(QString::fromUtf8(leaver.sql).replace(u'\'', "''")));
                EXPECT_EQ(Call(QStringLiteral("proc_data"), PaymentDelete).first, 200)
                    << "through the trigger";
                EXPECT_EQ(Seen(), opened) << "after the trigger";
                EXPECT_EQ(Answer(FeeKindQuery), QStringLiteral("2")) << "through the view";
                if (!AnyDml()) return;
                EXPECT_EQ(Answer(QStringLiteral("select public.tf_leave()")), QStringLiteral("1"));
                EXPECT_EQ(Seen(), opened) << "after the function called as a query";
                EXPECT_EQ(Batch(QStringLiteral("select public.tf_leave()")), 200);
                return;
            case Leaver::Forged:
                EXPECT_EQ(Call(QStringLiteral("Qry_Data"), QString::fromUtf8(leaver.sql)).first,
                          403);
                EXPECT_EQ(Call(QStringLiteral("proc_data"), QString::fromUtf8(leaver.sql)).first,
                          403);
                return;
            case Leaver::Failed:
                EXPECT_EQ(Call(QStringLiteral("proc_data"), PaymentInsert(lastPayment)).first, 500);
                return;
        }
    }

    TestDatabase database{Engine()};
    StatementKey key;
    std::unique_ptr<RemoteService> service;
    std::unique_ptr<HttpClient> client;
    int lastPayment = 1;
    std::string opened;
};

TEST_P(SessionResetTest, NoCallChangesWhatALaterCallSees) {
    opened = Seen();
    EXPECT_THAT(opened, testing::StartsWith("kept | write 200, 1 seen"));
    if (Postgres()) {
        EXPECT_THAT(opened, testing::HasSubstr("| true"));
    }
    for (const Leaver& leaver : Leavers) {
        SCOPED_TRACE(leaver.name);
        Leave(leaver);
        EXPECT_EQ(Seen(), opened);
        // Again: every call is followed by the reset, not the first one only.
        Leave(leaver);
        EXPECT_EQ(Seen(), opened);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionResetTest,
                         testing::Combine(testing::ValuesIn(DirectBackends()),
                                          testing::Values(StatementPolicy::Suite,
                                                          StatementPolicy::AnyDml)),
                         ResetCaseName);

// The reset keeps what the connection prepared for speed: a statement the service ran before
// runs again as the same prepared statement, however many calls and resets lie between.
TEST(SessionResetPreparedTest, TheEnginesPreparedStatementsStay) {
    TestDatabase database{Backend{QStringLiteral("postgres")}};
    TF_REQUIRE_DATABASE(database);
    database.Exec(QStringLiteral(
        "create function tf_prepared() returns bigint language sql security definer as 'select "
        "count(*) from pg_catalog.pg_prepared_statements where name like ''tf_engine_%'''"));
    const QString keyPath = QDir(database.AppDir()).filePath(QStringLiteral("Enc.rpt"));
    ASSERT_TRUE(WriteKeyFile(keyPath, "reset key\n"));
    const StatementKey key = LoadStatementKey(keyPath);
    ServiceSettings settings =
        LoopbackServiceSettings(database.ServiceText(), keyPath, database.AppDir());
    settings.workers = 1;
    settings.statements = StatementPolicy::AnyDml;
    RemoteService service(settings);
    ASSERT_EQ(service.Start(), QString());
    HttpClient client(HttpEndpoint::Plain("127.0.0.1", service.Port()),
                      HttpTimeouts{.read = std::chrono::seconds(30)});
    QString sql = QStringLiteral("select public.tf_prepared()");
    SignStatement(key, sql);
    const auto prepared = [&] {
        const auto result =
            client.Post("/QMV_v04.clsQMV_v04/Qry_Data",
                        RemoteWire::EncodeArguments({sql}).toStdString(), RemoteWire::ContentType);
        if (!result || result.status != 200) return QStringLiteral("call failed");
        return RemoteWire::DecodeResultSet(QByteArray::fromStdString(result.body))
            .rows.value(0)
            .value(0)
            .toString();
    };
    const QString first = prepared();
    EXPECT_GT(first.toInt(), 0) << first.toStdString();
    for (int call = 0; call < 3; ++call) EXPECT_EQ(prepared(), first);
}

}  // namespace
