/*
 * Tests the service call that takes several SQL statements as one batch, over two remote backends.
 * Some tests go through the gateway's ExecuteStatements, while others build and post the request
 * themselves so that they can forge a checksum or send a malformed turn. Each test then counts the
 * rows of TCM00 to see how much was written, so the table has to start empty. A second fixture
 * builds on the first and adds expectations, which are queries whose answers must hold before the
 * statements run, and read-backs, which are queries answered after them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "ServiceRelay.h"
#include "TestDatabase.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/HttpClient.h"
#include "data/Queries.h"
#include "data/RemoteGateway.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"

namespace {

// Both %1 places take n, and the doubled quote is SQL's way to write one quote. Insert(2)
// therefore stores the key k2 and the name 收'2, so a quote and a non-ASCII character make the
// whole trip in every batch.
QString Insert(int n) {
    return QStringLiteral("insert into TCM00 (SYS_ID, SYS_NAME) values ('k%1', '收''%1')").arg(n);
}
// Fails only when the database gets to it, since the gateway signs it like any other statement.
// That makes it fit for testing what happens to the statements around it.
const QString Broken = QStringLiteral("insert into NO_SUCH_TABLE values (1)");

std::vector<Backend> RemoteBackends() {
    return {{QStringLiteral("remote_sqlite"), true}, {QStringLiteral("remote_postgres"), true}};
}

class BatchOperationTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { TF_REQUIRE_DATABASE(database); }

    // Gives the number as text, so the tests compare it with strings such as "3".
    QString Count() {
        return QueryScalar(database.Db(), QStringLiteral("select count(*) from TCM00"));
    }
    QUrl ServiceUrl() const { return QUrl(database.ConnectionText()); }
    StatementKey Key() const { return LoadStatementKey(KeyFilePath(database.AppDir())); }

    // Posts a batch as a client would, with the statements signed, then one checksum forged.
    HttpResult PostForged(const QStringList& sql, int forged) {
        // The key comes from the same application directory that the gateways in these tests are
        // opened with, so the signatures made here match those of a real client.
        const StatementKey key = Key();
        RemoteWire::BatchArguments arguments;
        arguments.extra = {key.KeyFileLine2};
        // SignStatement changes the text it is given, so each statement is copied out of the const
        // list first.
        for (QString statement : sql) {
            SignStatement(key, statement);
            arguments.signedStatements.append(statement);
        }
        // Positions count from 1, and 0 leaves all signatures intact.
        if (forged > 0) {
            QString& victim = arguments.signedStatements[forged - 1];
            // Swaps one character of the checksum for one that is sure to differ: '0' becomes '1'
            // and anything else becomes '0'. The length and the statement's own text stay as they
            // were.
            victim[9] = victim[9] == u'0' ? u'1' : u'0';
        }
        HttpClient client(
            HttpEndpoint::Plain(ServiceUrl().host().toStdString(), ServiceUrl().port()));
        return client.Post(
            ("/" + RemoteWire::ProgramId + "/" + RemoteWire::BatchOperation).toStdString(),
            RemoteWire::EncodeBatchArguments(arguments).toStdString(), RemoteWire::ContentType);
    }

    TestDatabase database{GetParam()};
};

TEST_P(BatchOperationTest, RunsEveryStatementInOneCall) {
    EXPECT_TRUE(database.Db().ExecuteStatements({Insert(1), Insert(2), Insert(3)}));
    EXPECT_EQ(Count(), QStringLiteral("3"));
    // Reading k2 back shows that the doubled quote arrived as a single one.
    EXPECT_EQ(
        QueryScalar(database.Db(), QStringLiteral("select SYS_NAME from TCM00 where SYS_ID='k2'")),
        QStringLiteral("收'2"));
    EXPECT_TRUE(database.Person().Messages().isEmpty());
}

// The first insert is good and would stay written if the statements were committed one by one. A
// count of 0 shows that the failure of the second also undid the first. The error names the
// failing statement by its position, counted from 1.
TEST_P(BatchOperationTest, AStatementFailingInTheMiddleLeavesNothingWritten) {
    try {
        database.Db().ExecuteStatements({Insert(1), Broken, Insert(3)});
        FAIL() << "the batch ran";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.Description().startsWith(u"statement 2: "))
            << error.Description().toStdString();
    }
    EXPECT_EQ(Count(), QStringLiteral("0"));
}

// Forges each of three positions in turn. The count must stay 0 even for position 3, where two
// well-signed statements come first, so checksums are settled before anything is written.
TEST_P(BatchOperationTest, AForgedChecksumInAnyPositionRunsNothing) {
    for (int forged = 1; forged <= 3; ++forged) {
        SCOPED_TRACE(forged);
        const auto result = PostForged({Insert(1), Insert(2), Insert(3)}, forged);
        ASSERT_TRUE(result);
        EXPECT_EQ(result.status, 403);
        const QJsonObject error = QJsonDocument::fromJson(QByteArray::fromStdString(result.body))
                                      .object()
                                      .value("error")
                                      .toObject();
        EXPECT_EQ(error.value("statement").toInt(), forged) << result.body;
        EXPECT_EQ(Count(), QStringLiteral("0"));
    }
    // The same request without a forgery is accepted, which shows that the 403 answers above come
    // from the changed character and not from the way the request is built.
    const auto signedWell = PostForged({Insert(1)}, 0);
    ASSERT_TRUE(signedWell);
    EXPECT_EQ(signedWell.status, 200);
}

// The relay stands in front of the real service and does not offer the batch call. Without the
// file that accepts non-atomic saves, the gateway must throw and must not fall back to single
// calls.
TEST_P(BatchOperationTest, AServiceWithoutTheCallIsRefusedTheStatements) {
    ServiceRelay older(ServiceUrl(), ServiceRelay::Calls::WithoutBatch);
    const auto db = OpenRemoteGateway(older.Address(), database.AppDir(), database.Person());
    EXPECT_THROW(db->ExecuteStatements({Insert(1), Insert(2)}), DbError);
    EXPECT_EQ(Count(), QStringLiteral("0"));
    EXPECT_TRUE(older.Statements().isEmpty()) << "no statement was sent on its own";
}

// Only where the installation says it accepts non-atomic saves.
TEST_P(BatchOperationTest, AServiceWithoutTheCallGetsOneCallPerStatementUntilOneFails) {
    ServiceRelay older(ServiceUrl(), ServiceRelay::Calls::WithoutBatch);
    // The file is left empty; the test relies on its presence alone in the application directory.
    QFile accepts(QDir(database.AppDir()).filePath(NonAtomicSaveFileName));
    ASSERT_TRUE(accepts.open(QIODevice::WriteOnly));
    accepts.close();
    const auto db = OpenRemoteGateway(older.Address(), database.AppDir(), database.Person());
    EXPECT_TRUE(db->ExecuteStatements({Insert(1), Insert(2)}));
    EXPECT_EQ(Count(), QStringLiteral("2"));

    // Here the failure comes back as false with a message to the person, not as an exception. Of
    // the three statements k3 is written, Broken fails and k4 is never reached, so the count goes
    // from 2 to 3.
    EXPECT_FALSE(db->ExecuteStatements({Insert(3), Broken, Insert(4)}));
    EXPECT_EQ(Count(), QStringLiteral("3")) << "the statement before the failing one stays written";
    ASSERT_FALSE(database.Person().Messages().isEmpty());
    EXPECT_EQ(database.Person().Messages().first().text, QStringLiteral("執行失敗！"));
}

// ---- a batch that depends on what its program read ----

const QString CountQuery = QStringLiteral("select count(*) from TCM00");

// Reuses the database, key and helpers of the base fixture. The base's tests are registered under
// its own suite name and do not run again here.
class BatchExpectationTest : public BatchOperationTest {
  protected:
    // Posts a batch of the object form: the insert, expecting the count query to answer
    // `count`, and reading the count back.
    HttpResult Post(const QString& count, const QString& turn = QStringLiteral("42"),
                    bool forgeExpectation = false) {
        const StatementKey key = Key();
        RemoteWire::BatchArguments arguments;
        arguments.extra = {key.KeyFileLine2};
        arguments.turn = turn;
        QString insert = Insert(9), query = CountQuery;
        SignStatement(key, insert);
        SignStatement(key, query);
        arguments.signedStatements = {insert};
        arguments.signedReadBacks = {query};
        // Only this copy is forged. The first expectation and the read-back keep the well-signed
        // query, so a refusal can come from the second expectation alone.
        QString expected = query;
        if (forgeExpectation) expected[9] = expected[9] == u'0' ? u'1' : u'0';
        // Two expectations on the same query: the first is fixed at a count of 1, the second at
        // the caller's `count`. Both can be met only when the table holds one row and `count` is
        // "1".
        arguments.expectations = {{query, {{QStringLiteral("1")}}}, {expected, {{count}}}};
        HttpClient client(
            HttpEndpoint::Plain(ServiceUrl().host().toStdString(), ServiceUrl().port()));
        return client.Post(
            ("/" + RemoteWire::ProgramId + "/" + RemoteWire::BatchOperation).toStdString(),
            RemoteWire::EncodeBatchArguments(arguments).toStdString(), RemoteWire::ContentType);
    }
    QJsonObject Body(const HttpResult& result) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(result.body)).object();
    }
};

// With one row present both expectations of 1 are met. The insert then adds k9, and the single
// read-back answers 2, so it runs after the statements and sees their work.
TEST_P(BatchExpectationTest, MetExpectationsLetTheStatementsRunAndTheReadBacksSeeThem) {
    database.Db().ExecuteStatement(Insert(1));
    const auto result = Post(QStringLiteral("1"));
    ASSERT_TRUE(result);
    ASSERT_EQ(result.status, 200) << result.body;
    const auto answers = RemoteWire::DecodeBatchAnswer(QByteArray::fromStdString(result.body));
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().rows, (RemoteWire::Rows{{QStringLiteral("2")}}));
    EXPECT_EQ(Count(), QStringLiteral("2"));
}

struct RefusedBatch {
    const char* name;
    QString count;  // what the second expectation expects the count to be
    QString turn;
    bool forged;
    int status;
    // Positions of the unmet expectations, counted from 1. With an empty table neither 1 nor 5 is
    // the count, which gives {1, 2}.
    QList<int> unmet;  // for a conflict
};

// In the forged and malformed cases the expected count of 1 is wrong as well, yet the answers are
// 403 and 400 and not 409. Signatures and the turn are thus judged before the expectations are
// compared.
TEST_P(BatchExpectationTest, AnUnmetOrUnsignedExpectationRunsNothing) {
    // The count is 0: the first expectation (1) is unmet too.
    const RefusedBatch cases[] = {
        {"TheCountIsNotAsSeen", QStringLiteral("5"), QStringLiteral("42"), false, 409, {1, 2}},
        {"AnExpectationNotSigned", QStringLiteral("1"), QStringLiteral("42"), true, 403, {}},
        {"ATurnThatIsNoNumber", QStringLiteral("1"), QStringLiteral("4x"), false, 400, {}},
    };
    for (const RefusedBatch& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = Post(c.count, c.turn, c.forged);
        ASSERT_TRUE(result);
        EXPECT_EQ(result.status, c.status) << result.body;
        if (c.status == 409) {
            const QJsonObject error = Body(result).value("error").toObject();
            EXPECT_EQ(error.value("number").toInt(), 409);
            EXPECT_EQ(RemoteWire::DecodeConflict(QByteArray::fromStdString(result.body)), c.unmet);
        }
        EXPECT_EQ(Count(), QStringLiteral("0"));
    }
}

// A derived suite does not take over the parameters of its base, so each suite is instantiated on
// its own.
INSTANTIATE_TEST_SUITE_P(Backends, BatchExpectationTest, testing::ValuesIn(RemoteBackends()),
                         BackendName);

INSTANTIATE_TEST_SUITE_P(Backends, BatchOperationTest, testing::ValuesIn(RemoteBackends()),
                         BackendName);

}  // namespace
