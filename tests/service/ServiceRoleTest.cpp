/*
 * Runs single statements on PostgreSQL as the service's own role and checks which of them the
 * database itself accepts. Each case connects through a DirectGateway without any RemoteService
 * between, so a refusal comes from the role's rights and not from the service's checks. A last
 * test makes sure that the role can still take a turn.
 */
#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"

namespace {

struct RoleCase {
    const char* name;
    const char* sql;
    // True expects no exception, false a DbError.
    bool allowed;
};

void PrintTo(const RoleCase& c, std::ostream* out) {
    *out << c.name;
}

// What the service's role may do by itself, whatever text reaches the database.
const RoleCase Cases[] = {
    {"ReadsATableItOnlyReads", "select count(*) from PMT03", true},
    {"WritesAFeeLine",
     "insert into TFT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, DATA_SEQ) values ('01', 'C1', "
     "'200812', 'S1', '0001')",
     true},
    {"WritesAPayment", "delete from TFT09", true},
    {"WritesAProcessingFlag", "update TFM06 set PROC_YN = 'N'", true},
    {"WritesASummary", "delete from TFM05", true},
    {"GrantsARight", "insert into PMT03 values ('evil', 'OFFICE')", false},
    {"ChangesAFeeKind", "update TFC05 set FEE_AMT = 0", false},
    {"CreatesATemporaryTable", "create temp table TFT08 (A int)", false},
    {"CreatesATable", "create table EVIL (A int)", false},
    {"LiftsItsTimeLimit", "select set_config('statement_timeout', '0', false)", false},
    {"HoldsASessionLock", "select pg_advisory_lock(1)", false},
    {"TriesASessionLock", "select pg_try_advisory_lock_shared(1)", false},
    {"Sleeps", "select pg_sleep(0)", false},
    {"MakesALargeObject", "select lo_create(0)", false},
};

class ServiceRoleTest : public testing::TestWithParam<RoleCase> {
  protected:
    void SetUp() override { TF_REQUIRE_DATABASE(database); }
    TestDatabase database{Backend{QStringLiteral("postgres")}};
};

TEST_P(ServiceRoleTest, HoldsOnlyTheRightsTheSuitesStatementsNeed) {
    DirectGateway role(database.ServiceText(), database.AppDir());
    const RoleCase& c = GetParam();
    // Declared after the gateway, so it is destroyed first, while the connection is still open.
    TransactionGuard rolledBack(role);
    // PostgreSQL checks the rights on a table even when no row matches, so a delete or update on
    // an empty table still tests them.
    if (c.allowed)
        EXPECT_NO_THROW(role.ExecuteStatement(QString::fromUtf8(c.sql)));
    else
        EXPECT_THROW(role.ExecuteStatement(QString::fromUtf8(c.sql)), DbError);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServiceRoleTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The turn of a save or a batch is a transaction's lock: the role still takes it.
TEST(ServiceRoleTurnTest, TakesATransactionsTurn) {
    TestDatabase database{Backend{QStringLiteral("postgres")}};
    TF_REQUIRE_DATABASE(database);
    DirectGateway role(database.ServiceText(), database.AppDir());
    EXPECT_NO_THROW(role.BeginTurn(42, std::chrono::seconds(1)));
    // Ends the transaction and with it the lock.
    role.RollbackTransaction();
}

}  // namespace
