/*
 * Runs the program's start-up against a service whose address stands in connect.TXT, once with
 * everything in order and once for each way of spoiling it. The fixture fills the tables and
 * writes the address; Start() then calls RunStartUp with scripted dialogs, whose messages can be
 * read afterwards. The refusal cases change the key file or the data first and expect the same
 * single message.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestDatabase.h"
#include "data/Queries.h"
#include "data/StatementKey.h"
#include "startup/StartUp.h"
#include "text/Big5.h"

namespace {

// Returns void because ASSERT_TRUE needs that. The content is flushed when the file object is
// destroyed, so it is complete once the call returns.
void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Start-up against a running service: connect.TXT names its address.
class RemoteStartUpTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        // TCM00 stays empty: only FNC01 can let the remote mode through.
        database.ExecAll({"insert into FNC01 values ('TF', '收費')",
                          "insert into PMC01 values ('u01', '王大明')",
                          "insert into PMT03 values ('u01', 'G1')",
                          "insert into PMT01 values ('G1', 'TF40110')"});
        address = database.ConnectionText();
        // The address is written in upper case and followed by a second field, so start-up has to
        // accept the one and cut off the other.
        WriteFile(QDir(database.AppDir()).filePath(QStringLiteral("connect.TXT")),
                  Big5::Encode(address.toUpper() + QStringLiteral(",其他欄位\r\n")));
    }
    int Start() {
        return RunStartUp(context, QStringLiteral("TF40110"), QStringLiteral("u01 x 01 y"),
                          database.AppDir(), person);
    }

    TestDatabase database{Backend{QStringLiteral("remote_sqlite"), true}};
    QString address;
    RunContext context;
    ScriptedDialogs person;
};

TEST_F(RemoteStartUpTest, UpperCaseAddressStartsUpInTheRemoteMode) {
    ASSERT_EQ(Start(), StartedUp) << person.Texts().join(u'|').toStdString();
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_EQ(context.ConnectionMode, Gateway::RemoteMode);
    EXPECT_EQ(context.ConnectionText, address.toUpper());
    // Goes through the gateway start-up has opened, so a signed query is answered and Chinese text
    // survives the way back.
    EXPECT_EQ(QueryScalar(context.Db(), QStringLiteral("select FUNC_NAME from FNC01")),
              QStringLiteral("收費"));
}

struct RefusalCase {
    const char* name;
    // Called after SetUp, when database, service and connect.TXT are all in place.
    void (*spoil)(TestDatabase& database);
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoteStartUpRefusalTest : public RemoteStartUpTest,
                                 public testing::WithParamInterface<RefusalCase> {};

TEST_P(RemoteStartUpRefusalTest, EndsWithConnectionFailed) {
    GetParam().spoil(database);
    EXPECT_EQ(Start(), NotConnected);
    // An assertion, because the checks below index the first message.
    ASSERT_EQ(person.Messages().size(), 1) << person.Texts().join(u'|').toStdString();
    EXPECT_EQ(person.Messages()[0].text, QStringLiteral("連線失敗！"));
    EXPECT_EQ(person.Messages()[0].title, QStringLiteral("檢查"));
    EXPECT_EQ(person.Messages()[0].icon, MsgIcon::Information);
}

// A missing key, an empty key, a wrong key and an empty FNC01 all look the same to the user.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteStartUpRefusalTest,
    testing::Values(
        RefusalCase{"KeyFileMissing",
                    [](TestDatabase& db) { QFile::remove(KeyFilePath(db.AppDir())); }},
        RefusalCase{"KeyFileWithoutKey",
                    [](TestDatabase& db) { WriteFile(KeyFilePath(db.AppDir()), "\r\n"); }},
        // The service keeps the key it started with; the program reads the changed one.
        RefusalCase{"KeyUnlikeTheServices",
                    [](TestDatabase& db) {
                        WriteFile(KeyFilePath(db.AppDir()), "another key\r\nTF40110\r\n");
                    }},
        RefusalCase{"TestTableEmpty", [](TestDatabase& db) { db.Exec("delete from FNC01"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
