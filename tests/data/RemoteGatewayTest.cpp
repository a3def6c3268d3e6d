#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "RemoteService.h"
#include "TestDatabase.h"
#include "TestService.h"
#include "data/ConnectionText.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"
#include "data/RemoteGateway.h"
#include "data/StatementKey.h"
#include "text/Big5.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString Failed = QStringLiteral("執行失敗！");
const QString SqlProblem = QStringLiteral("SQL 問題");

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

std::vector<Backend> RemoteBackends() {
    std::vector<Backend> remote;
    for (const Backend& backend : AllBackends())
        if (backend.remote) remote.push_back(backend);
    return remote;
}

// ---- what the gateway does on every backend ----

class SigningOnEveryBackendTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { TF_REQUIRE_DATABASE(database); }
    TestDatabase database{GetParam()};
};

TEST_P(SigningOnEveryBackendTest, OnlyTheRemoteModePrefixesTheCallersQuery) {
    const QString sql = QStringLiteral("select count(*) from TCM00 where SYS_ID='收'");
    QString statement = sql;
    database.Db().OpenResultSet(statement);
    ASSERT_EQ(database.Db().ResultSet()->RecordCount(), 1);
    database.Db().ReleaseDataObjects();
    if (GetParam().remote) {
        const StatementKey key = LoadStatementKey(KeyFilePath(database.AppDir()));
        EXPECT_EQ(statement, StatementChecksum(key, sql) + sql);
        EXPECT_EQ(database.Db().ConnectionMode(), Gateway::RemoteMode);
    } else {
        EXPECT_EQ(statement, sql);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SigningOnEveryBackendTest, testing::ValuesIn(AllBackends()),
                         BackendName);

// ---- the remote mode against the service ----

class RemoteGatewayTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { TF_REQUIRE_DATABASE(database); }
    Gateway& db() { return database.Db(); }
    const QList<ScriptedDialogs::Shown>& shown() { return database.Person().Messages(); }

    TestDatabase database{GetParam()};
};

TEST_P(RemoteGatewayTest, QueryAnswersFieldNamesTextsAndNulls) {
    database.ExecAll(
        {"insert into TFC05 (BRANCH, FEE_KIND, FEE_KIND_DESC, FEE_WAY, FEE_AMT) "
         "values ('01', 'A1', '學費', '1', '12,500')",
         "insert into TFC05 (BRANCH, FEE_KIND, FEE_KIND_DESC, FEE_WAY, FEE_AMT) "
         "values ('01', 'B2', NULL, '2', '0')"});
    QString sql = QStringLiteral(
        "select FEE_KIND, FEE_KIND_DESC, FEE_AMT from TFC05 where BRANCH='01' order by FEE_KIND");
    db().OpenResultSet(sql);
    const auto rs = db().ResultSet();
    EXPECT_EQ(rs->FieldNames().join(u',').toUpper(),
              QStringLiteral("FEE_KIND,FEE_KIND_DESC,FEE_AMT"));
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Field(1), QVariant(QStringLiteral("學費")));
    EXPECT_EQ(rs->Field(2), QVariant(QStringLiteral("12,500")));
    rs->MoveNext();
    EXPECT_TRUE(rs->IsNull(1));
    EXPECT_FALSE(rs->IsNull(2));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_P(RemoteGatewayTest, StatementRunsOnTheServiceDatabase) {
    EXPECT_TRUE(
        db().ExecuteStatement(QStringLiteral("insert into TCM00 values ('TF', '收費''系統')")));
    EXPECT_EQ(QueryScalar(db(), QStringLiteral("select SYS_NAME from TCM00 where SYS_ID='TF'")),
              QStringLiteral("收費'系統"));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_P(RemoteGatewayTest, FailedStatementShowsBothMessagesAndReportsFalse) {
    const QString sql = QStringLiteral("insert into NO_SUCH_TABLE values (1)");
    DbError direct(0, QString());
    try {
        database.Exec(sql);
        FAIL() << "the statement ran directly";
    } catch (const DbError& e) {
        direct = e;
    }
    EXPECT_FALSE(db().ExecuteStatement(sql));
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[0].text, Failed);
    EXPECT_TRUE(shown()[0].title.isNull());
    EXPECT_EQ(shown()[0].icon, MsgIcon::Warning);
    const StatementKey key = LoadStatementKey(KeyFilePath(database.AppDir()));
    EXPECT_EQ(shown()[1].text, QStringLiteral("執行錯誤，請將此狀況告知系統人員：") + CR + CR +
                                   QStringLiteral("Error Code:") +
                                   QString::number(direct.Number()) + CR + direct.Description() +
                                   CR + CR + StatementChecksum(key, sql) + sql);
    EXPECT_EQ(shown()[1].title, SqlProblem);
    EXPECT_EQ(shown()[1].icon, MsgIcon::Error);
}

TEST_P(RemoteGatewayTest, FailedQueryIsRaisedToTheCaller) {
    QString sql = QStringLiteral("select NO_SUCH_COLUMN from TCM00");
    try {
        db().OpenResultSet(sql);
        FAIL() << "the bad query ran";
    } catch (const DbError& e) {
        EXPECT_NE(e.Number(), 0);
        EXPECT_TRUE(e.Description().contains(QStringLiteral("NO_SUCH_COLUMN"), Qt::CaseInsensitive))
            << e.Description().toStdString();
    }
    EXPECT_TRUE(shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, RemoteGatewayTest, testing::ValuesIn(RemoteBackends()),
                         BackendName);

// ---- a service of the test's own, where the key file or the database is set up first ----

class OwnService {
  public:
    OwnService(const QString& databaseText, const QString& appDir, const QString& certificate = {},
               const QString& privateKey = {}) {
        ServiceSettings settings =
            LoopbackServiceSettings(databaseText, KeyFilePath(appDir), appDir);
        settings.certificatePath = certificate;
        settings.privateKeyPath = privateKey;
        service_ = std::make_unique<RemoteService>(settings);
        why_ = service_->Start();
    }
    const QString& Why() const { return why_; }
    QString Address() const { return service_->Address(); }
    void Stop() { service_->Stop(); }

  private:
    std::unique_ptr<RemoteService> service_;
    QString why_;
};

class OwnServiceTest : public testing::Test {
  protected:
    explicit OwnServiceTest(const Backend& backend = Backend{QStringLiteral("sqlite")})
        : database(backend) {}
    void SetUp() override { TF_REQUIRE_DATABASE(database); }
    std::unique_ptr<Gateway> Client(const QString& address) {
        return OpenRemoteGateway(address, database.AppDir(), person);
    }
    QString KeyPath() const { return KeyFilePath(database.AppDir()); }

    TestDatabase database;
    ScriptedDialogs person;
};

// The same on each engine under the service.
class OwnServiceOnEngineTest : public OwnServiceTest, public testing::WithParamInterface<Backend> {
  protected:
    OwnServiceOnEngineTest() : OwnServiceTest(GetParam()) {}
};

TEST_P(OwnServiceOnEngineTest, DatabaseTimeOutShowsTheCongestionMessage) {
    WriteFile(KeyPath(), "k");
    if (GetParam().name == u"postgres") {
        // The service's own sessions give up on a lock quickly.
        const QString name = ParseConnectionText(database.ConnectionText(), {}).databaseName;
        database.Exec(QStringLiteral("ALTER DATABASE %1 SET lock_timeout = '200ms'").arg(name));
    }
    OwnService service(database.ServiceText(), database.AppDir());
    ASSERT_TRUE(service.Why().isEmpty()) << service.Why().toStdString();
    const auto client = Client(service.Address());

    const QString sql = QStringLiteral("insert into TCM00 values ('TF', 'x')");
    if (GetParam().name == u"postgres") {
        database.Exec(QStringLiteral("BEGIN"));
        database.Exec(QStringLiteral("LOCK TABLE TCM00 IN ACCESS EXCLUSIVE MODE"));
    } else {
        database.Exec(QStringLiteral("BEGIN EXCLUSIVE"));  // the service waits out its busy time
    }
    const bool ran = client->ExecuteStatement(sql);
    database.Exec(QStringLiteral("ROLLBACK"));

    EXPECT_FALSE(ran);
    ASSERT_EQ(person.Messages().size(), 2);
    EXPECT_EQ(person.Messages()[0].text, Failed);
    const QString head =
        QStringLiteral("網路壅塞造成功能並未執行成功，請將此狀況告知系統人員：") + CR + CR;
    const QString text = person.Messages()[1].text;
    EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(CR + CR + StatementChecksum(LoadStatementKey(KeyPath()), sql) + sql))
        << text.toStdString();
    EXPECT_GT(text.size(), head.size() + 4 + 10 + sql.size());  // a description between them
    EXPECT_EQ(person.Messages()[1].title, SqlProblem);
    EXPECT_EQ(person.Messages()[1].icon, MsgIcon::Error);
    EXPECT_EQ(QueryScalar(*client, QStringLiteral("select count(*) from TCM00")),
              QStringLiteral("0"));
}

TEST_P(OwnServiceOnEngineTest, OneLineKeyFileCallsWithTheStatementAlone) {
    // The service refuses a second argument it has no line for, so a call only passes
    // when the client sends the signed statement alone.
    WriteFile(KeyPath(), Big5::Encode(QStringLiteral("單行金鑰\r\n")));
    OwnService service(database.ServiceText(), database.AppDir());
    ASSERT_TRUE(service.Why().isEmpty()) << service.Why().toStdString();
    const auto client = Client(service.Address());
    EXPECT_TRUE(client->ExecuteStatement(QStringLiteral("insert into TCM00 values ('TF', 'x')")));
    EXPECT_EQ(QueryScalar(*client, QStringLiteral("select count(*) from TCM00")),
              QStringLiteral("1"));
    EXPECT_TRUE(person.Messages().isEmpty());
}

TEST_P(OwnServiceOnEngineTest, KeyThatDiffersFromTheServicesIsRefused) {
    WriteFile(KeyPath(), "service key\r\nx\r\n");
    OwnService service(database.ServiceText(), database.AppDir());
    ASSERT_TRUE(service.Why().isEmpty()) << service.Why().toStdString();
    WriteFile(KeyPath(), "client key\r\nx\r\n");  // read by the client only
    const auto client = Client(service.Address());
    QString sql = QStringLiteral("select count(*) from TCM00");
    EXPECT_THROW(client->OpenResultSet(sql), DbError);
    EXPECT_FALSE(client->ExecuteStatement(QStringLiteral("insert into TCM00 values ('TF', 'x')")));
    ASSERT_EQ(person.Messages().size(), 2);
    EXPECT_TRUE(person.Messages()[1].text.contains(QStringLiteral("Error Code:403\r")));
    DirectGateway direct(database.ConnectionText(), database.AppDir());
    EXPECT_EQ(QueryScalar(direct, QStringLiteral("select count(*) from TCM00")),
              QStringLiteral("0"));
}

TEST_F(OwnServiceTest, UnreachableServiceFailsQueriesAndStatements) {
    WriteFile(KeyPath(), "k");
    OwnService service(database.ServiceText(), database.AppDir());
    ASSERT_TRUE(service.Why().isEmpty());
    service.Stop();  // its port is now closed
    const auto client = Client(service.Address());
    QString sql = QStringLiteral("select count(*) from TCM00");
    EXPECT_THROW(client->OpenResultSet(sql), DbError);
    EXPECT_FALSE(client->ExecuteStatement(QStringLiteral("delete from TCM00")));
    ASSERT_EQ(person.Messages().size(), 2);
    EXPECT_EQ(person.Messages()[0].text, Failed);
    EXPECT_TRUE(person.Messages()[1].text.startsWith(
        QStringLiteral("執行錯誤，請將此狀況告知系統人員：\r\rError Code:-1\r")))
        << person.Messages()[1].text.toStdString();
}

TEST_F(OwnServiceTest, AddressCredentialsAreNeverShown) {
    WriteFile(KeyPath(), "k");
    OwnService service(database.ServiceText(), database.AppDir());
    ASSERT_TRUE(service.Why().isEmpty());
    service.Stop();
    const QString port = service.Address().section(u':', -1);
    for (const QString& address : {QStringLiteral("http://clerk:secret@127.0.0.1:") + port + u'/',
                                   QStringLiteral("http://clerk:secret@/no-host")}) {
        person.Clear();
        const auto client = Client(address);
        QString sql = QStringLiteral("select count(*) from TCM00");
        try {
            client->OpenResultSet(sql);
            ADD_FAILURE() << "answered through " << address.toStdString();
        } catch (const DbError& error) {
            EXPECT_FALSE(error.Description().contains(QStringLiteral("secret")))
                << error.Description().toStdString();
            EXPECT_FALSE(error.Description().contains(QStringLiteral("clerk")));
        }
        EXPECT_FALSE(client->ExecuteStatement(QStringLiteral("delete from TCM00")));
        ASSERT_EQ(person.Messages().size(), 2);
        EXPECT_TRUE(person.Messages()[1].text.contains(QStringLiteral("127.0.0.1")) ||
                    person.Messages()[1].text.contains(QStringLiteral("no-host")));
        EXPECT_FALSE(person.Messages()[1].text.contains(QStringLiteral("secret")))
            << person.Messages()[1].text.toStdString();
    }
}

// What the clerk reads of a failing remote call is Chinese first; the detail follows on a line
// of its own, and no password of the address ever shows.
TEST_F(OwnServiceTest, TheClerkIsToldInChinese) {
    WriteFile(KeyPath(), "service key\r\nx\r\n");
    OwnService service(database.ServiceText(), database.AppDir());
    ASSERT_TRUE(service.Why().isEmpty()) << service.Why().toStdString();
    const QString port = service.Address().section(u':', -1);
    struct Case {
        const char* name;
        QString address;
        std::function<void()> before;
        QString firstLine;  // what the first line of the description holds
    };
    const Case cases[] = {
        {"KeyDiffersFromTheServices", service.Address(),
         [&] { WriteFile(KeyPath(), "client key\r\nx\r\n"); },
         QStringLiteral("遠端服務拒絕了這個要求：簽章或金鑰不符")},
        {"NotAnAddress", QStringLiteral("http://clerk:secret@/no-host"), [] {},
         QStringLiteral("不是遠端服務的位址")},
        {"ServiceGone", QStringLiteral("http://clerk:secret@127.0.0.1:") + port + u'/',
         [&] { service.Stop(); }, QStringLiteral("遠端服務 http://127.0.0.1:") + port},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        person.Clear();
        const auto client = Client(c.address);
        QString sql = QStringLiteral("select count(*) from TCM00");
        try {
            client->OpenResultSet(sql);
            ADD_FAILURE() << "answered";
        } catch (const DbError& error) {
            const QString first = error.Description().section(u'\r', 0, 0);
            EXPECT_TRUE(first.contains(c.firstLine)) << error.Description().toStdString();
            EXPECT_FALSE(error.Description().contains(QStringLiteral("secret")));
        }
        EXPECT_FALSE(client->ExecuteStatement(QStringLiteral("delete from TCM00")));
        ASSERT_EQ(person.Messages().size(), 2);
        EXPECT_TRUE(person.Messages()[1].text.contains(c.firstLine))
            << person.Messages()[1].text.toStdString();
    }
}

TEST_F(OwnServiceTest, MissingKeyFileRefusesToOpen) {
    EXPECT_THROW(Client(QStringLiteral("http://127.0.0.1:8720")), DbError);
}

TEST_F(OwnServiceTest, HttpsAddressWorksWithATrustedCertificate) {
    QTemporaryDir tls;
    const QString certificate = tls.filePath(QStringLiteral("cert.pem"));
    const QString privateKey = tls.filePath(QStringLiteral("key.pem"));
    const int made = QProcess::execute(
        QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", privateKey, "-out", certificate});
    ASSERT_EQ(made, 0) << "the openssl program (Debian package openssl) makes the certificate";
    WriteFile(KeyPath(), "k\r\nx");
    OwnService service(database.ServiceText(), database.AppDir(), certificate, privateKey);
    ASSERT_TRUE(service.Why().isEmpty()) << service.Why().toStdString();
    ASSERT_TRUE(service.Address().startsWith(QStringLiteral("https://")));
    const auto client = Client(service.Address());

    // Not trusted yet: the certificate is checked, so the call fails.
    QString sql = QStringLiteral("select count(*) from TCM00");
    EXPECT_THROW(client->OpenResultSet(sql), DbError);

    const QByteArray saved = qgetenv("SSL_CERT_FILE");
    qputenv("SSL_CERT_FILE", certificate.toLocal8Bit());
    EXPECT_TRUE(client->ExecuteStatement(QStringLiteral("insert into TCM00 values ('TF', 'x')")));
    EXPECT_EQ(QueryScalar(*client, QStringLiteral("select count(*) from TCM00")),
              QStringLiteral("1"));
    if (saved.isNull())
        qunsetenv("SSL_CERT_FILE");
    else
        qputenv("SSL_CERT_FILE", saved);
}

// Runs openssl with the arguments; true when it succeeded.
bool OpenSsl(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("openssl"), arguments) == 0;
}

// Sets an environment variable for the test's duration.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const QString& value) : name_(name), saved_(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment() {
        if (saved_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, saved_);
    }

  private:
    const char* name_;
    QByteArray saved_;
};

TEST_F(OwnServiceTest, ClientCertificateIsRequiredWhenTheServiceNamesItsCa) {
    QTemporaryDir tls;
    const auto path = [&](const char* name) { return tls.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                         path("server.key"), "-out", path("server.pem")}));
    ASSERT_TRUE(OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                         "/CN=TF clerks", "-keyout", path("ca.key"), "-out", path("ca.pem")}));
    ASSERT_TRUE(OpenSsl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=clerk", "-keyout",
                         path("client.key"), "-out", path("client.csr")}));
    ASSERT_TRUE(
        OpenSsl({"x509", "-req", "-in", path("client.csr"), "-CA", path("ca.pem"), "-CAkey",
                 path("ca.key"), "-CAcreateserial", "-days", "1", "-out", path("client.pem")}));
    WriteFile(KeyPath(), "k\r\nx");
    ServiceSettings settings =
        LoopbackServiceSettings(database.ServiceText(), KeyPath(), database.AppDir());
    settings.certificatePath = path("server.pem");
    settings.privateKeyPath = path("server.key");
    settings.clientCaPath = path("ca.pem");
    RemoteService service(settings);
    ASSERT_EQ(service.Start(), QString());
    const ScopedEnvironment trusted("SSL_CERT_FILE", path("server.pem"));
    const QString count = QStringLiteral("select count(*) from TCM00");

    {  // Without a certificate the connection is refused before any call.
        const auto client = Client(service.Address());
        QString sql = count;
        EXPECT_THROW(client->OpenResultSet(sql), DbError);
    }
    {  // A certificate the CA did not sign is refused as well.
        const ScopedEnvironment certificate("TF_TLS_CLIENT_CERT", path("server.pem"));
        const ScopedEnvironment key("TF_TLS_CLIENT_KEY", path("server.key"));
        const auto client = Client(service.Address());
        QString sql = count;
        EXPECT_THROW(client->OpenResultSet(sql), DbError);
    }
    const ScopedEnvironment certificate("TF_TLS_CLIENT_CERT", path("client.pem"));
    const ScopedEnvironment key("TF_TLS_CLIENT_KEY", path("client.key"));
    const auto client = Client(service.Address());
    EXPECT_TRUE(client->ExecuteStatement(QStringLiteral("insert into TCM00 values ('TF', 'x')")));
    EXPECT_EQ(QueryScalar(*client, count), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Engines, OwnServiceOnEngineTest,
                         testing::Values(Backend{QStringLiteral("sqlite")},
                                         Backend{QStringLiteral("postgres")}),
                         BackendName);

// ---- what the person is told about one remote statement ----

struct OutcomeCase {
    const char* name;
    bool ran;
    std::optional<DbError> pending;
    QStringList texts;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoteOutcomeTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(RemoteOutcomeTest, ShowsTheWrittenMessages) {
    ScriptedDialogs person;
    ReportRemoteOutcome(person, GetParam().ran, GetParam().pending,
                        QStringLiteral("0000001234SQL"));
    EXPECT_EQ(person.Texts(), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteOutcomeTest,
    testing::Values(
        OutcomeCase{"Ran", true, std::nullopt, {}},
        OutcomeCase{"FalseWithoutError", false, std::nullopt, {"執行失敗！"}},
        OutcomeCase{"ErrorNumberZero", false, DbError(0, "x"), {"執行失敗！"}},
        OutcomeCase{"TimeOut",
                    false,
                    DbError(DbError::TimeoutNumber, "lock timeout"),
                    {"執行失敗！",
                     "網路壅塞造成功能並未執行成功，請將此狀況告知系統人員：\r\rlock timeout\r\r"
                     "0000001234SQL"}},
        OutcomeCase{"OtherError",
                    false,
                    DbError(-2147467259, "no such table"),
                    {"執行失敗！",
                     "執行錯誤，請將此狀況告知系統人員：\r\rError Code:-2147467259\r"
                     "no such table\r\r0000001234SQL"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
