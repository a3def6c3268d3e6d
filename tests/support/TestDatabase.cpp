/*
 * Builds a throwaway database for one backend and opens gateways to it on demand. The constructor
 * makes a SQLite file or a PostgreSQL database, loads the schema over a direct connection and, for
 * a remote backend, starts a service on top. A DbError on the way is kept as a text instead of
 * thrown, so a test has to look at that text before it uses a gateway. The destructor closes
 * gateways and service first and then drops what was made on the PostgreSQL server.
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>

#include "DemoSchema.h"
#include "SqlScript.h"
#include "data/ConnectionText.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/RemoteGateway.h"

namespace {

QString PostgresAdminText() {
    return qEnvironmentVariable("TF_TEST_PG");
}

// Looks for the section heading, such as [SQLite3], in the system-wide list. When that file cannot
// be read, the driver counts as not installed.
bool OdbcDriverInstalled(const QString& name) {
    QFile ini(QStringLiteral("/etc/odbcinst.ini"));
    return ini.open(QIODevice::ReadOnly) &&
           QString::fromUtf8(ini.readAll()).contains(u'[' + name + u']');
}

// The process id keeps test programs that run side by side apart, and the counter the databases of
// one program: process 4711 makes tf_test_4711_1, then tf_test_4711_2.
QString UniqueName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("tf_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// The underlying engine of a backend name: "sqlite", "postgres".
QString Engine(const QString& backend) {
    // Goes by the ending, so "odbc_postgres" and "remote_postgres" both give "postgres"; any other
    // name counts as SQLite.
    return backend.endsWith(u"postgres") ? QStringLiteral("postgres") : QStringLiteral("sqlite");
}

}  // namespace

std::vector<Backend> DirectBackends() {
    return {{QStringLiteral("sqlite")},
            {QStringLiteral("postgres")},
            {QStringLiteral("odbc_sqlite")},
            {QStringLiteral("odbc_postgres")}};
}

std::vector<Backend> AllBackends() {
    std::vector<Backend> all = DirectBackends();
    all.push_back({QStringLiteral("remote_sqlite"), true});
    all.push_back({QStringLiteral("remote_postgres"), true});
    return all;
}

// GoogleTest puts this into the test's name, so backend names must be unique and made of letters,
// digits and underscores.
std::string BackendName(const testing::TestParamInfo<Backend>& info) {
    return info.param.name.toStdString();
}

TestDatabase::TestDatabase(const Backend& backend)
    : backend_(backend), dir_(std::make_unique<QTemporaryDir>()) {
    // A subfolder, so that the key file's place, ../Report beside it, still lies inside the
    // temporary folder. The closing slash lets file names be appended directly.
    appDir_ = QDir(dir_->path()).filePath(QStringLiteral("EXEFILE")) + u'/';
    QDir().mkpath(appDir_);
    const bool odbc = backend.name.startsWith(u"odbc_");
    try {
        if (Engine(backend.name) == u"sqlite") {
            const QString file = QDir(dir_->path()).filePath(QStringLiteral("test.db"));
            directText_ = QStringLiteral("Provider=SQLite;Data Source=") + file;
            CreateSqliteFile(directText_, appDir_);
            connectionText_ =
                odbc ? QStringLiteral("Driver=SQLite3;Database=") + file : directText_;
            if (odbc && !OdbcDriverInstalled(QStringLiteral("SQLite3")))
                unavailable_ = QStringLiteral("the SQLite3 ODBC driver is not installed");
        } else {
            const QString admin = PostgresAdminText();
            if (admin.isEmpty()) {
                unavailable_ = QStringLiteral("TF_TEST_PG names no PostgreSQL server");
                return;
            }
            DirectGateway server(admin, appDir_);
            // Set before the database is made, so the destructor tries the drop even if the
            // creation fails; its IF EXISTS allows for that.
            dropName_ = UniqueName();
            server.ExecuteStatement(QStringLiteral("CREATE DATABASE ") + dropName_);
            const DirectConnectionSpec spec = ParseConnectionText(admin, appDir_);
            // Swaps only the database's name and keeps server, user and password:
            // "Database=postgres;" becomes "Database=tf_test_4711_1;". The administrator's text
            // must therefore have a Database part.
            directText_ = QString(admin).replace(
                QRegularExpression(QStringLiteral("Database=[^;]*"),
                                   QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("Database=") + dropName_);
            // ODBC has keywords of its own, so the text is put together from the parsed parts.
            // Name, user and password go in with a single arg call, so a "%1" inside one of them
            // is not taken for a placeholder.
            connectionText_ = odbc ? QStringLiteral(
                                         "Driver=PostgreSQL Unicode;Server=%1;Port=%2;"
                                         "Database=%3;Uid=%4;Pwd=%5")
                                         .arg(spec.host)
                                         .arg(spec.port)
                                         .arg(dropName_, spec.user, spec.password)
                                   : directText_;
            if (odbc && !OdbcDriverInstalled(QStringLiteral("PostgreSQL Unicode")))
                unavailable_ =
                    QStringLiteral("the PostgreSQL Unicode ODBC driver is not installed");
        }
        // The schema goes in over the direct connection for ODBC and remote backends too, so their
        // own path is first used by the test itself.
        CreateDemoSchema(Direct(), Engine(backend.name) == u"postgres");
        serviceText_ = directText_;
        if (!dropName_.isEmpty()) {
            CreateServiceRole(Direct(), ServiceRole());
            // The gateway's and the service's own tests write rows of a table that the suite
            // only reads.
            Direct().ExecuteStatement(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON TCM00 TO ") +
                                      ServiceRole());
            // Only the user changes; the password stays the one in directText_.
            serviceText_ =
                QString(directText_)
                    .replace(QRegularExpression(QStringLiteral("User ID=[^;]*"),
                                                QRegularExpression::CaseInsensitiveOption),
                             QStringLiteral("User ID=") + ServiceRole());
        }
        // Comes last, because the service needs the schema and its role in place. From here on a
        // program connects to the service's address instead of the database.
        if (backend.remote) {
            service_ = StartTestService(serviceText_, appDir_);
            if (!service_)
                unavailable_ = QStringLiteral("the remote service could not be started");
            else
                connectionText_ = service_->Address();
        }
    } catch (const DbError& e) {
        unavailable_ = QStringLiteral("%1: %2").arg(backend.name, e.Description());
    }
}

TestDatabase::~TestDatabase() {
    // The order matters: db_ may be talking to the service, and the service holds the database.
    db_.reset();
    service_.reset();
    direct_.reset();
    if (dropName_.isEmpty()) return;
    try {
        DirectGateway server(PostgresAdminText(), appDir_);
        server.ExecuteStatement(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(dropName_));
        // Dropped after the database, since PostgreSQL refuses to drop a role that still has
        // privileges on objects.
        server.ExecuteStatement(QStringLiteral("DROP ROLE IF EXISTS %1").arg(ServiceRole()));
    } catch (const DbError&) {
        // A database left behind is dropped with the throwaway cluster.
    }
}

void TestDatabase::CompareFeeKindsExactly() {
    const QStringList tables{QStringLiteral("TFC05"), QStringLiteral("TFT08")};
    if (Engine(backend_.name) == u"postgres") {
        for (const QString& table : tables)
            Exec(QStringLiteral(
                     "ALTER TABLE %1 ALTER COLUMN FEE_KIND TYPE VARCHAR(10) COLLATE \"C\"")
                     .arg(table));
        return;
    }
    // SQLite changes no column's collation: the two tables are made anew.
    QFile schema(QStringLiteral(":/db/schema.sql"));
    // A failed ASSERT leaves only this method; the calling test is marked as failed but runs on.
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    const QStringList statements = SqlScriptStatements(QString::fromUtf8(schema.readAll()));
    for (const QString& table : tables) {
        const auto create =
            std::find_if(statements.begin(), statements.end(), [&](const QString& s) {
                // The space after the name keeps a longer table name with the same beginning from
                // matching.
                return s.trimmed().startsWith(QStringLiteral("CREATE TABLE ") + table + u' ');
            });
        ASSERT_NE(create, statements.end()) << table.toStdString();
        Exec(QStringLiteral("DROP TABLE ") + table);
        // Each column of the table declared with this type changes, not FEE_KIND alone.
        Exec(QString(*create).replace(QStringLiteral("CITEXT COLLATE NOCASE"),
                                      QStringLiteral("VARCHAR(10)")));
    }
}

// Roles belong to the whole PostgreSQL server, not to one database, so the unique database name
// goes into the role's name as well.
QString TestDatabase::ServiceRole() const {
    return dropName_ + QStringLiteral("_service");
}

Gateway& TestDatabase::Direct() {
    if (!direct_) direct_ = std::make_unique<DirectGateway>(directText_, appDir_);
    return *direct_;
}

// For plain "sqlite" and "postgres" the two texts are equal, so Db and Direct share one connection
// and db_ stays null. The ODBC and remote backends get a second connection, which sees set-up rows
// only once they are committed.
Gateway& TestDatabase::Db() {
    if (!db_) {
        if (backend_.remote)
            db_ = OpenRemoteGateway(connectionText_, appDir_, person_);
        else if (connectionText_ == directText_)
            return Direct();
        else
            db_ = std::make_unique<DirectGateway>(connectionText_, appDir_);
    }
    return *db_;
}

void TestDatabase::Exec(const QString& sql) {
    Direct().ExecuteStatement(sql);
}

void TestDatabase::ExecAll(const QStringList& statements) {
    for (const QString& sql : statements) Exec(sql);
}
