#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "ServiceRelay.h"
#include "TestDatabase.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"
#include "data/RemoteGateway.h"
#include "data/RemoteWire.h"
#include "data/StatementKey.h"

namespace {

QString Insert(int n) {
    return QStringLiteral("insert into TCM00 (SYS_ID, SYS_NAME) values ('k%1', '收''%1')").arg(n);
}
const QString Broken = QStringLiteral("insert into NO_SUCH_TABLE values (1)");

std::vector<Backend> RemoteBackends() {
    return {{QStringLiteral("remote_sqlite"), true}, {QStringLiteral("remote_postgres"), true}};
}

class BatchOperationTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { TF_REQUIRE_DATABASE(database); }

    QString Count() {
        return QueryScalar(database.Db(), QStringLiteral("select count(*) from TCM00"));
    }
    QUrl ServiceUrl() const { return QUrl(database.ConnectionText()); }
    StatementKey Key() const { return LoadStatementKey(KeyFilePath(database.AppDir())); }

    // Posts a batch as a client would, with the statements signed, then one checksum forged.
    httplib::Result PostForged(const QStringList& sql, int forged) {
        const StatementKey key = Key();
        RemoteWire::BatchArguments arguments{{}, {key.KeyFileLine2}};
        for (QString statement : sql) {
            SignStatement(key, statement);
            arguments.signedStatements.append(statement);
        }
        if (forged > 0) {
            QString& victim = arguments.signedStatements[forged - 1];
            victim[9] = victim[9] == u'0' ? u'1' : u'0';
        }
        httplib::Client client(ServiceUrl().host().toStdString(), ServiceUrl().port());
        return client.Post(
            ("/" + RemoteWire::ProgramId + "/" + RemoteWire::BatchOperation).toStdString(),
            RemoteWire::EncodeBatchArguments(arguments).toStdString(), RemoteWire::ContentType);
    }

    TestDatabase database{GetParam()};
};

TEST_P(BatchOperationTest, RunsEveryStatementInOneCall) {
    EXPECT_TRUE(database.Db().ExecuteStatements({Insert(1), Insert(2), Insert(3)}));
    EXPECT_EQ(Count(), QStringLiteral("3"));
    EXPECT_EQ(
        QueryScalar(database.Db(), QStringLiteral("select SYS_NAME from TCM00 where SYS_ID='k2'")),
        QStringLiteral("收'2"));
    EXPECT_TRUE(database.Person().Messages().isEmpty());
}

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

TEST_P(BatchOperationTest, AForgedChecksumInAnyPositionRunsNothing) {
    for (int forged = 1; forged <= 3; ++forged) {
        SCOPED_TRACE(forged);
        const auto result = PostForged({Insert(1), Insert(2), Insert(3)}, forged);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403);
        const QJsonObject error = QJsonDocument::fromJson(QByteArray::fromStdString(result->body))
                                      .object()
                                      .value("error")
                                      .toObject();
        EXPECT_EQ(error.value("statement").toInt(), forged) << result->body;
        EXPECT_EQ(Count(), QStringLiteral("0"));
    }
    const auto signedWell = PostForged({Insert(1)}, 0);
    ASSERT_TRUE(signedWell);
    EXPECT_EQ(signedWell->status, 200);
}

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
    QFile accepts(QDir(database.AppDir()).filePath(NonAtomicSaveFileName));
    ASSERT_TRUE(accepts.open(QIODevice::WriteOnly));
    accepts.close();
    const auto db = OpenRemoteGateway(older.Address(), database.AppDir(), database.Person());
    EXPECT_TRUE(db->ExecuteStatements({Insert(1), Insert(2)}));
    EXPECT_EQ(Count(), QStringLiteral("2"));

    EXPECT_FALSE(db->ExecuteStatements({Insert(3), Broken, Insert(4)}));
    EXPECT_EQ(Count(), QStringLiteral("3")) << "the statement before the failing one stays written";
    ASSERT_FALSE(database.Person().Messages().isEmpty());
    EXPECT_EQ(database.Person().Messages().first().text, QStringLiteral("執行失敗！"));
}

INSTANTIATE_TEST_SUITE_P(Backends, BatchOperationTest, testing::ValuesIn(RemoteBackends()),
                         BackendName);

}  // namespace
