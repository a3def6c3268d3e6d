/*
 * Checks how ParseConnectionText chooses a Qt driver and its settings from a connection text, and
 * how RedactPasswords hides the password of such a text in a message. The SQLite and PostgreSQL
 * providers are split into parts, while the other texts tried here go to ODBC.
 */
#include <gtest/gtest.h>

#include "data/ConnectionText.h"

namespace {

// A relative file is joined to the program folder, giving /opt/tf/EXEFILE/demo.db, while an
// absolute path is kept. The second text also shows that the case of keys and provider does not
// matter.
TEST(ConnectionTextTest, SqliteFileIsRelativeToTheProgramFolder) {
    const auto spec = ParseConnectionText(QStringLiteral("Provider=SQLite;Data Source=demo.db"),
                                          QStringLiteral("/opt/tf/EXEFILE/"));
    EXPECT_EQ(spec.driver, QStringLiteral("QSQLITE"));
    EXPECT_EQ(spec.databaseName, QStringLiteral("/opt/tf/EXEFILE/demo.db"));
    EXPECT_EQ(ParseConnectionText(QStringLiteral("provider=sqlite;data source=/var/x.db"), "/a/")
                  .databaseName,
              QStringLiteral("/var/x.db"));
}

TEST(ConnectionTextTest, PostgresPartsAreTakenApart) {
    // A semicolon ends a value, so "Password=p;w" gives the password p and the stray w is ignored.
    const auto spec = ParseConnectionText(
        QStringLiteral("Provider=PostgreSQL;Host=db1;Port=5433;Database=tf;User ID=u;Password=p;w"),
        QStringLiteral("/a/"));
    EXPECT_EQ(spec.driver, QStringLiteral("QPSQL"));
    EXPECT_EQ(spec.host, QStringLiteral("db1"));
    EXPECT_EQ(spec.port, 5433);
    EXPECT_EQ(spec.databaseName, QStringLiteral("tf"));
    EXPECT_EQ(spec.user, QStringLiteral("u"));
    EXPECT_EQ(spec.password, QStringLiteral("p"));
}

TEST(ConnectionTextTest, AnythingElseGoesToOdbcUnchanged) {
    // An unrecognised provider such as SQLOLEDB is not an error: the whole text is handed on as
    // the database name.
    for (const char* text : {"Driver=SQLite3;Database=/tmp/x.db",
                             "Driver=PostgreSQL Unicode;Server=h;Database=d;Uid=u;Pwd=p",
                             "Provider=SQLOLEDB;Server=x", "FILEDSN=/etc/tf.dsn"}) {
        const auto spec = ParseConnectionText(QString::fromUtf8(text), QStringLiteral("/a/"));
        EXPECT_EQ(spec.driver, QStringLiteral("QODBC"));
        EXPECT_EQ(spec.databaseName, QString::fromUtf8(text));
    }
    // Qt puts "DSN=" in front itself: a DSN named here must not get it twice.
    EXPECT_EQ(ParseConnectionText(QStringLiteral("DSN=tf;UID=u"), "/a/").databaseName,
              QStringLiteral("tf;UID=u"));
    EXPECT_EQ(ParseConnectionText(QStringLiteral("tfdsn"), "/a/").databaseName,
              QStringLiteral("tfdsn"));
}

TEST(ConnectionTextTest, PasswordsAreRedacted) {
    // The secret is looked up in the connection text, under Password or PWD, and then replaced
    // wherever the message shows it.
    const QString text = QStringLiteral("Provider=PostgreSQL;Host=h;Password=s3cret");
    EXPECT_EQ(RedactPasswords(QStringLiteral("login s3cret failed"), text),
              QStringLiteral("login *** failed"));
    EXPECT_EQ(RedactPasswords(QStringLiteral("pw=hunter2"), QStringLiteral("Driver=x;PWD=hunter2")),
              QStringLiteral("pw=***"));
}

}  // namespace
