#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include "RemoteService.h"
#include "TestDatabase.h"
#include "TestService.h"
#include "data/HttpClient.h"
#include "data/Queries.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"

namespace {

// Functions another program of a mixed installation might call through the service: made by the
// owner, they run with the owner's rights, so they do what the service's own role may not. One
// leaves behind everything a session can keep; the other says what the session now holds.
const QStringList OwnersFunctions = {
    QStringLiteral("create sequence tf_probe_seq"),
    QStringLiteral(
        "create function tf_leave_state() returns integer language plpgsql security definer as '"
        "begin "
        "  perform set_config(''statement_timeout'', ''0'', false); "
        "  perform set_config(''work_mem'', ''64kB'', false); "
        "  perform set_config(''search_path'', ''pg_catalog'', false); "
        "  create temp table tf_left (a integer); "
        "  perform pg_advisory_lock(4242); "
        "  perform nextval(''public.tf_probe_seq''); "
        "  return 1; "
        "end'"),
    QStringLiteral(
        "create function tf_session_state() returns text language plpgsql security definer as '"
        "declare sequence_state text := ''no currval''; "
        "begin "
        "  begin "
        "    perform currval(''public.tf_probe_seq''); sequence_state := ''currval''; "
        "  exception when object_not_in_prerequisite_state then null; "
        "  end; "
        "  return concat_ws('' / '', current_setting(''statement_timeout''), "
        "    current_setting(''work_mem''), "
        "    current_setting(''search_path''), "
        "    (select count(*) from pg_catalog.pg_locks where locktype = ''advisory'' "
        "       and pid = pg_catalog.pg_backend_pid() and objid = 4242) || '' locks'', "
        "    (select count(*) from pg_catalog.pg_class "
        "       where relnamespace = pg_catalog.pg_my_temp_schema()) || '' temporary'', "
        "    sequence_state); "
        "end'"),
};

class SessionResetTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        database.ExecAll(OwnersFunctions);
        const QString keyPath = QDir(database.AppDir()).filePath(QStringLiteral("Enc.rpt"));
        ASSERT_TRUE(WriteKeyFile(keyPath, "reset key\n"));
        key = LoadStatementKey(keyPath);
        ServiceSettings settings =
            LoopbackServiceSettings(database.ServiceText(), keyPath, database.AppDir());
        settings.workers = 1;  // every call meets the session the call before left
        settings.statementLimit = std::chrono::seconds(7);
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

    // The session as the service's next call finds it.
    std::string State() {
        const auto result = client->Post(
            "/QMV_v04.clsQMV_v04/Qry_Data",
            RemoteWire::EncodeArguments({Signed("select public.tf_session_state()")}).toStdString(),
            RemoteWire::ContentType);
        if (!result || result.status != 200) return "call failed: " + result.body;
        const RemoteWire::Answer answer =
            RemoteWire::DecodeResultSet(QByteArray::fromStdString(result.body));
        return answer.rows.value(0).value(0).toString().toStdString();
    }

    // Leaves the state behind in a batch; the session as the same call saw it afterwards.
    std::string LeaveState() {
        RemoteWire::BatchArguments arguments;
        arguments.signedStatements = {Signed("select public.tf_leave_state()")};
        arguments.signedReadBacks = {Signed("select public.tf_session_state()")};
        const auto result = client->Post("/QMV_v04.clsQMV_v04/proc_batch",
                                         RemoteWire::EncodeBatchArguments(arguments).toStdString(),
                                         RemoteWire::ContentType);
        if (!result || result.status != 200) return "call failed: " + result.body;
        const QVector<RemoteWire::Answer> answers =
            RemoteWire::DecodeBatchAnswer(QByteArray::fromStdString(result.body));
        return answers.value(0).rows.value(0).value(0).toString().toStdString();
    }

    TestDatabase database{Backend{QStringLiteral("postgres")}};
    StatementKey key;
    std::unique_ptr<RemoteService> service;
    std::unique_ptr<HttpClient> client;
};

TEST_F(SessionResetTest, TheNextCallFindsTheSessionAsTheServiceOpenedIt) {
    const std::string opened = State();
    ASSERT_EQ(opened, "7s / 4MB / \"$user\", public / 0 locks / 0 temporary / no currval");
    // Within its own call the batch's deadline is the statement's limit (SET LOCAL).
    EXPECT_THAT(LeaveState(),
                testing::EndsWith("s / 64kB / pg_catalog / 1 locks / 1 temporary / currval"));
    EXPECT_EQ(State(), opened);
    // The session lock is gone for every other session too, not only hidden from this one.
    EXPECT_EQ(QueryScalar(database.Direct(), QStringLiteral("select pg_try_advisory_lock(4242)")),
              QStringLiteral("true"));
    database.Exec(QStringLiteral("select pg_advisory_unlock(4242)"));
}

// The reset runs after every call, not once: a second call that leaves the same state behind is
// undone as well, and calls between find the session clean.
TEST_F(SessionResetTest, EveryCallIsReset) {
    const std::string opened = State();
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        EXPECT_THAT(LeaveState(),
                    testing::EndsWith("64kB / pg_catalog / 1 locks / 1 temporary / currval"));
        EXPECT_EQ(State(), opened);
        EXPECT_EQ(State(), opened);
    }
}

}  // namespace
