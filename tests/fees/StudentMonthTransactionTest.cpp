/*
 * Checks that a student month's transaction keeps its writes only on commit, and that it holds a
 * turn which shuts out a second transaction for the same student month. One connection comes from
 * the test database, a second gateway to the same database plays the other program. Short waits of
 * 200 ms turn a blocked turn or row into a DbError with the timeout number, so a test ends instead
 * of hanging. The effect of a transaction is read from the row count of one table.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "StudentMonthTransaction.h"
#include "TestDatabase.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"

namespace {

using std::chrono::milliseconds;

const QString Insert = QStringLiteral("insert into TCM00 values ('k1', 'a')");
const QString Count = QStringLiteral("select count(*) from TCM00");

// The turn tests below derive from this fixture to reuse it with fewer backends. Deriving does not
// repeat the tests registered here, since they belong to this suite's name.
class StudentMonthTransactionTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { TF_REQUIRE_DATABASE(database); }

    // A second program's connection to the same database.
    std::unique_ptr<DirectGateway> Other() {
        return std::make_unique<DirectGateway>(database.ConnectionText(), database.AppDir());
    }

    TestDatabase database{GetParam()};
};

TEST_P(StudentMonthTransactionTest, KeepsItsWritesOnlyWhenCommitted) {
    {
        // Left without Commit: the end of the block destroys the transaction, and the count after
        // it must be 0 again.
        StudentMonthTransaction tx(database.Db(), "01", "C1", "200812", "S1");
        EXPECT_TRUE(database.Db().ExecuteStatements({Insert}));
    }
    EXPECT_EQ(QueryScalar(database.Db(), Count), QStringLiteral("0"));
    {
        StudentMonthTransaction tx(database.Db(), "01", "C1", "200812", "S1");
        EXPECT_TRUE(database.Db().ExecuteStatements({Insert}));
        tx.Commit();
    }
    EXPECT_EQ(QueryScalar(database.Db(), Count), QStringLiteral("1"));
}

TEST_P(StudentMonthTransactionTest, AFailingStatementLeavesNothingOfTheOthers) {
    // The transaction lives inside the try block, so it is already undone when the count is read.
    // The valid insert comes first in the list: a count of 0 shows that it went together with the
    // broken statement.
    try {
        StudentMonthTransaction tx(database.Db(), "01", "C1", "200812", "S1");
        database.Db().ExecuteStatements(
            {Insert, QStringLiteral("insert into NO_SUCH_TABLE values (1)")});
        tx.Commit();
        FAIL() << "the broken statement ran";
    } catch (const DbError&) {
    }
    EXPECT_EQ(QueryScalar(database.Db(), Count), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Backends, StudentMonthTransactionTest, testing::ValuesIn(DirectBackends()),
                         BackendName);

// Through ODBC the engine is not known and a plain transaction holds no turn.
class StudentMonthTurnTest : public StudentMonthTransactionTest {};

TEST_P(StudentMonthTurnTest, ASecondTurnOfTheSameStudentMonthWaitsThenGivesUp) {
    StudentMonthTransaction held(database.Db(), "01", "C1", "200812", "S1");
    // Written through the connection that holds the turn, so the row belongs to the held
    // transaction and becomes visible to the other connection only with its commit.
    database.Db().ExecuteStatement(Insert);
    auto other = Other();
    try {
        // The constructor itself waits for the turn and throws when the wait runs out; there is no
        // object to commit or undo afterwards.
        StudentMonthTransaction tx(*other, "01", "C1", "200812", "S1", milliseconds(200));
        FAIL() << "the turn was given twice";
    } catch (const DbError& error) {
        EXPECT_EQ(error.Number(), DbError::TimeoutNumber) << error.Description().toStdString();
    }
    // Committing gives the turn back. The same request that just timed out now succeeds and sees
    // the committed row.
    held.Commit();
    StudentMonthTransaction tx(*other, "01", "C1", "200812", "S1", milliseconds(200));
    EXPECT_EQ(QueryScalar(*other, Count), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Backends, StudentMonthTurnTest,
                         testing::Values(Backend{QStringLiteral("sqlite")},
                                         Backend{QStringLiteral("postgres")}),
                         BackendName);

TEST(StudentMonthTurnNumberTest, OnlyTheSameStudentMonthSharesATurn) {
    const qint64 turn = StudentMonthTransaction::Turn("01", "C1", "200812", "S1");
    EXPECT_EQ(turn, StudentMonthTransaction::Turn("01", "C1", "200812", "S1"));
    // The last case joins to the same text as the first, 01C1200812S1, with the class and month
    // split elsewhere. The number must therefore depend on where each part ends, not only on the
    // characters in a row.
    for (const auto& other : {StudentMonthTransaction::Turn("02", "C1", "200812", "S1"),
                              StudentMonthTransaction::Turn("01", "C2", "200812", "S1"),
                              StudentMonthTransaction::Turn("01", "C1", "200901", "S1"),
                              StudentMonthTransaction::Turn("01", "C1", "200812", "S2"),
                              StudentMonthTransaction::Turn("01", "C12", "00812", "S1")})
        EXPECT_NE(turn, other);
}

// PostgreSQL holds the turn per student month: another student is not kept waiting.
TEST(StudentMonthTurnOnPostgresTest, AnotherStudentMonthDoesNotWait) {
    TestDatabase database({QStringLiteral("postgres")});
    TF_REQUIRE_DATABASE(database);
    StudentMonthTransaction held(database.Db(), "01", "C1", "200812", "S1");
    DirectGateway other(database.ConnectionText(), database.AppDir());
    // No expectation is needed: if this had to wait for the held turn, the constructor would throw
    // after 200 ms and fail the test.
    StudentMonthTransaction tx(other, "01", "C1", "200812", "S2", milliseconds(200));
    tx.Commit();
}

// The turn's wait bounds every lock wait of its transaction: a row another clerk holds is given
// up on as congestion, not waited for without end.
TEST(StudentMonthTurnOnPostgresTest, TheWaitBoundsEveryLockOfTheTransaction) {
    TestDatabase database({QStringLiteral("postgres")});
    TF_REQUIRE_DATABASE(database);
    const QString change = QStringLiteral("update TCM00 set SYS_NAME = 'b' where SYS_ID = 'k1'");
    // Runs before the guard opens its transaction, so the other connection can see the row. An
    // update that finds no row would have no lock to wait for.
    database.Db().ExecuteStatement(Insert);
    TransactionGuard holder(database.Db());
    database.Db().ExecuteStatement(change);
    DirectGateway other(database.ConnectionText(), database.AppDir());
    // The holder has only a row lock and no turn, so this one is free. It is taken outside the try
    // block so that a timeout here is not mistaken for the expected one.
    StudentMonthTransaction tx(other, "01", "C1", "200812", "S2", milliseconds(200));
    try {
        other.ExecuteStatements({change, change});
        FAIL() << "the row was written twice at once";
    } catch (const DbError& error) {
        EXPECT_EQ(error.Number(), DbError::TimeoutNumber) << error.Description().toStdString();
    }
}

}  // namespace
