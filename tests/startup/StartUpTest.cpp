/*
 * Tests the way from a program's argument text to a started program: splitting the text into four
 * tokens, reading connect.TXT and connecting, then checking the user's right to the program.
 * ConnectDatabaseTest stops after the connection and runs on SQLite; StartUpTest goes through
 * RunStartUp on the backends AllBackends lists. Both fixtures seed their tables first and judge
 * the outcome by the RunContext and by the messages ScriptedDialogs recorded.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "startup/StartUp.h"
#include "text/Big5.h"

namespace {

struct TokenCase {
    const char* name;
    QString argumentText;
    QString user, token2, branch, token4;
};

class CommandLineTest : public testing::TestWithParam<TokenCase> {};

TEST_P(CommandLineTest, TakesFourTokensInOrder) {
    RunContext context;
    ParseCommandLine(context, GetParam().argumentText);
    EXPECT_EQ(context.UserId, GetParam().user);
    EXPECT_EQ(context.CmdToken2, GetParam().token2);
    EXPECT_EQ(context.BranchCode, GetParam().branch);
    EXPECT_EQ(context.CmdToken4, GetParam().token4);
}

// A token ends at a single space, so two spaces in a row hold an empty token: "u01  01 y" gives
// u01, nothing, 01 and y, and the branch keeps its place. Missing tokens come out empty, further
// ones are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(TokenCase{"four", "u01 x 01 y", "u01", "x", "01", "y"},
                    TokenCase{"empty_second", "u01  01 y", "u01", "", "01", "y"},
                    TokenCase{"two_only", "u01 x", "u01", "x", "", ""},
                    TokenCase{"extra_ignored", "u01 x 01 y z w", "u01", "x", "01", "y"},
                    TokenCase{"empty", "", "", "", "", ""},
                    TokenCase{"empty_first", " x 01 y", "", "x", "01", "y"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty argument must leave both its spaces behind, or the tokens after it would move up by
// one.
TEST(CommandLineTest, ArgumentsJoinWithSingleSpaces) {
    EXPECT_EQ(ArgumentText({"u01", "", "01", "y"}), QStringLiteral("u01  01 y"));
    EXPECT_EQ(ArgumentText({}), QString());
}

// WriteOnly truncates, so a second call replaces the content; the file is closed on return, before
// the caller connects.
void WriteConnectFile(const QString& appDir, const QByteArray& content) {
    QFile file(QDir(appDir).filePath(QStringLiteral("connect.TXT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class ConnectDatabaseTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        database.Exec("insert into TCM00 values ('TF', '收費系統')");
    }
    bool Connect(const QString& dir) { return ConnectDatabase(context, dir, person); }
    // Exactly one message is expected, so a test that connects more than once clears the person in
    // between.
    void ExpectRefused() {
        ASSERT_EQ(person.Messages().size(), 1);
        EXPECT_EQ(person.Messages()[0].text, QStringLiteral("連線失敗！"));
        EXPECT_EQ(person.Messages()[0].title, QStringLiteral("檢查"));
        EXPECT_EQ(person.Messages()[0].icon, MsgIcon::Information);
    }

    TestDatabase database{Backend{"sqlite"}};
    RunContext context;
    ScriptedDialogs person;
};

TEST_F(ConnectDatabaseTest, FirstFieldOfLineOneIsTheConnectionText) {
    WriteConnectFile(database.AppDir(),
                     Big5::Encode(database.ConnectionText() + ",其他欄位\r\nsecond line\r\n"));
    // The two slashes added to the folder must end up as one in AppDir.
    EXPECT_TRUE(Connect(database.AppDir() + "//"));
    EXPECT_EQ(context.ConnectionText, database.ConnectionText());
    EXPECT_EQ(context.ConnectionMode, Gateway::DirectMode);
    EXPECT_TRUE(context.AppDir.endsWith(QStringLiteral("EXEFILE/")));
    EXPECT_FALSE(context.AppDir.endsWith(QStringLiteral("//")));
    EXPECT_TRUE(person.Messages().isEmpty());
}

TEST_F(ConnectDatabaseTest, MissingOrEmptyFileIsRefused) {
    EXPECT_FALSE(Connect(database.AppDir()));
    ExpectRefused();
    person.Clear();
    WriteConnectFile(database.AppDir(), "");
    EXPECT_FALSE(Connect(database.AppDir()));
    ExpectRefused();
}

TEST_F(ConnectDatabaseTest, EmptyTestTableIsRefused) {
    // The database itself can still be opened; with no row left in TCM00 the connection counts as
    // failed all the same.
    database.Exec("delete from TCM00");
    WriteConnectFile(database.AppDir(), database.ConnectionText().toUtf8());
    EXPECT_FALSE(Connect(database.AppDir()));
    ExpectRefused();
}

TEST_F(ConnectDatabaseTest, UnusableConnectionTextIsRefused) {
    // The remote address must stay last: the checks after the loop read what its attempt left in
    // context.
    for (const char* text : {"Provider=SQLite;Data Source=/no/such/folder/x.db",
                             "Driver=NoSuchDriver;Database=x", "HTTP://127.0.0.1:1/tf,x"}) {
        person.Clear();
        WriteConnectFile(database.AppDir(), text);
        EXPECT_FALSE(Connect(database.AppDir())) << text;
        ExpectRefused();
    }
    // Upper-case HTTP still chose the remote mode; what follows the comma is not part of it.
    EXPECT_EQ(context.ConnectionMode, Gateway::RemoteMode);
    EXPECT_EQ(context.ConnectionText, QStringLiteral("HTTP://127.0.0.1:1/tf"));
}

TEST_F(ConnectDatabaseTest, MistypedSqlitePathCreatesNoDatabase) {
    // The name ends in the letter O instead of a zero. SQLite by default creates a missing file on
    // opening, which would hide the typing error behind an empty database.
    const QString mistyped = QDir(database.AppDir()).filePath(QStringLiteral("tf4011O.db"));
    WriteConnectFile(database.AppDir(), ("Provider=SQLite;Data Source=" + mistyped).toUtf8());
    EXPECT_FALSE(Connect(database.AppDir()));
    ExpectRefused();
    EXPECT_FALSE(QFileInfo::exists(mistyped));
}

TEST_F(ConnectDatabaseTest, OverlongFirstLineIsRefusedWithoutReadingItWhole) {
    // A usable connection text padded with a field no driver reads: only its length is wrong.
    WriteConnectFile(database.AppDir(),
                     (database.ConnectionText() + ";Pad=" + QString(64 * 1024, u'x')).toUtf8());
    EXPECT_FALSE(Connect(database.AppDir()));
    ExpectRefused();
}

class StartUpTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        // The right runs from user to group in PMT03 and from group to program in PMT01: u01
        // reaches TF40110 through G1, u02 only TF40120 through G2.
        database.ExecAll(
            {"insert into TCM00 values ('TF', 'x')", "insert into FNC01 values ('TF', 'x')",
             "insert into PMC01 values ('u01', '王大明')",
             "insert into PMC01 values ('u02', '李小華')", "insert into PMT03 values ('u01', 'G1')",
             "insert into PMT03 values ('u02', 'G2')", "insert into PMT01 values ('G1', 'TF40110')",
             "insert into PMT01 values ('G2', 'TF40120')"});
        WriteConnectFile(database.AppDir(), database.ConnectionText().toUtf8());
    }
    int Start(const QString& argumentText) {
        return RunStartUp(context, QStringLiteral("TF40110"), argumentText, database.AppDir(),
                          person);
    }

    TestDatabase database{GetParam()};
    RunContext context;
    ScriptedDialogs person;
};

TEST_P(StartUpTest, UserWithTheRightStartsUp) {
    EXPECT_EQ(Start(QStringLiteral("u01 x 01 y")), StartedUp);
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_EQ(context.BranchCode, QStringLiteral("01"));
    ASSERT_TRUE(context.Connection);
}

TEST_P(StartUpTest, UserWithoutTheRightIsStopped) {
    // Three ways to have no right: a user of another program, an unknown one, and one with a
    // quote. The last text splits at its spaces, so the user is u01' and must be compared as plain
    // text; a query broken by the quote would give NotConnected instead.
    for (const char* user : {"u02 x 01 y", "nobody x 01 y", "u01' OR '1'='1 x 01 y"}) {
        person.Clear();
        EXPECT_EQ(Start(QString::fromUtf8(user)), NoRight) << user;
        ASSERT_EQ(person.Messages().size(), 1);
        EXPECT_EQ(person.Messages()[0].text, QStringLiteral("您沒有使用本程式的權限！"));
        EXPECT_EQ(person.Messages()[0].icon, MsgIcon::Error);
        // In direct mode a refused user must not be left with an open connection.
        if (context.ConnectionMode == Gateway::DirectMode) {
            EXPECT_FALSE(context.Connection);
        }
    }
}

// Each program of the suite is checked against its own code.
TEST_P(StartUpTest, RightIsThatOfTheProgramStarted) {
    EXPECT_EQ(RunStartUp(context, QStringLiteral("TF40120"), QStringLiteral("u02 x 01 y"),
                         database.AppDir(), person),
              StartedUp);
    RunContext other;
    EXPECT_EQ(RunStartUp(other, QStringLiteral("TF40120"), QStringLiteral("u01 x 01 y"),
                         database.AppDir(), person),
              NoRight);
}

TEST_P(StartUpTest, AFailingRightQueryIsAFailedConnection) {
    // TCM00 is still there, so connecting works; only the query for the right fails, and that must
    // not pass for a missing right.
    database.Exec("DROP TABLE PMT01");
    EXPECT_EQ(Start(QStringLiteral("u01 x 01 y")), NotConnected);
    ASSERT_EQ(person.Texts(), QStringList{"連線失敗！"});
    EXPECT_EQ(person.Messages()[0].title, QStringLiteral("檢查"));
    if (context.ConnectionMode == Gateway::DirectMode) {
        EXPECT_FALSE(context.Connection);
    }
}

// A leading space makes the first token empty, which counts as no user just like an empty text.
TEST_P(StartUpTest, NoUserEndsSilently) {
    EXPECT_EQ(Start(QString()), NoUser);
    EXPECT_EQ(Start(QStringLiteral(" x 01 y")), NoUser);
    EXPECT_TRUE(person.Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, StartUpTest, testing::ValuesIn(AllBackends()), BackendName);

}  // namespace
