#pragma once

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>
#include <vector>

#include "ScriptedDialogs.h"
#include "TestService.h"
#include "data/Gateway.h"

// A fresh database holding the suite's schema, on one of the configured engines. Every
// database test runs on each backend through one parameter list:
//   INSTANTIATE_TEST_SUITE_P(Backends, MyTest, testing::ValuesIn(AllBackends()), BackendName);
// A backend that is not configured here (no PostgreSQL server, no ODBC driver) skips its
// cases when run by hand and fails them when CI=true.
struct Backend {
    QString name;  // "sqlite", "postgres", "odbc_sqlite", "odbc_postgres", ...
    bool remote = false;
};

// Test names and failure output name the backend, not its bytes.
inline void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name.toStdString();
}

std::vector<Backend> AllBackends();     // every backend, remote ones included
std::vector<Backend> DirectBackends();  // the mode-2 ones
std::string BackendName(const testing::TestParamInfo<Backend>& info);

class TestDatabase {
  public:
    explicit TestDatabase(const Backend& backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Empty when the database is ready; otherwise why it is not (the test skips or fails).
    const QString& Unavailable() const { return unavailable_; }

    // The connection text a program would find in connect.TXT for this database; for a
    // remote backend the service's address.
    const QString& ConnectionText() const { return connectionText_; }
    // The connection text a remote service uses for this database: on PostgreSQL the
    // service's least-privilege role (db/postgresql-service-role.sql).
    const QString& ServiceText() const { return serviceText_; }
    // The folder standing in for AppDir (holds connect.TXT, ../Report/Enc.rpt for remote).
    const QString& AppDir() const { return appDir_; }

    // A gateway over the database, opened on first use, as the program would open it.
    Gateway& Db();
    // A direct connection to the database itself (never through the service).
    Gateway& Direct();
    // Makes FEE_KIND of TFC05 and TFT08 compare exactly (plain VARCHAR, no case-insensitive
    // collation), as in a database made by another tool. Call it before filling the tables.
    void CompareFeeKindsExactly();
    // Runs set-up SQL on the direct connection.
    void Exec(const QString& sql);
    void ExecAll(const QStringList& statements);

    // The person's answers to the gateway's own messages (the remote mode shows some).
    ScriptedDialogs& Person() { return person_; }

  private:
    QString ServiceRole() const;

    Backend backend_;
    QString unavailable_;
    QString directText_;  // connection text of the database itself
    QString connectionText_;
    QString serviceText_;
    QString appDir_;
    QString dropName_;  // PostgreSQL database to drop afterwards
    std::unique_ptr<class QTemporaryDir> dir_;
    std::unique_ptr<Gateway> direct_;
    std::unique_ptr<Gateway> db_;
    std::unique_ptr<TestService> service_;
    ScriptedDialogs person_;
};

// Skips (by hand) or fails (CI=true) the current test when the database is not ready.
#define TF_REQUIRE_DATABASE(database)                                       \
    do {                                                                    \
        if (!(database).Unavailable().isEmpty()) {                          \
            if (qEnvironmentVariableIsSet("CI") && qgetenv("CI") == "true") \
                FAIL() << (database).Unavailable().toStdString();           \
            GTEST_SKIP() << (database).Unavailable().toStdString();         \
        }                                                                   \
    } while (0)
