#include <gtest/gtest.h>

#include <thread>

#include "PaymentPosting.h"
#include "ScriptedDialogs.h"
#include "StudentMonthTransaction.h"
#include "TestDatabase.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

constexpr int Rounds = 15;

class PaymentRaceTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database);
        database.Exec(
            "INSERT INTO TFM05 (BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,COLL_AMT,PAY_AMT,"
            "MODIFY_ID) VALUES ('01','C1','202612','2','S1',100000,0,'u01')");
    }
    // One program posting `Rounds` payments of 1 on its own connection; answers the refusals
    // and errors it met.
    QStringList PostMany(const QString& clerk) {
        QStringList trouble;
        DirectGateway db(database.ConnectionText(), database.AppDir());
        ScriptedDialogs person;
        const FeeWayKey key{{"C1", "202612", "S1"}, "2"};
        for (int i = 0; i < Rounds; ++i) {
            try {
                PostPayment(db, {"01", clerk, QDateTime::currentDateTime()}, key, "1", "115/12/20",
                            person);
            } catch (const DbError& error) {
                trouble.append(error.Description());
            }
        }
        return trouble + person.Texts();
    }

    TestDatabase database{GetParam()};
};

// Two clerks posting to the same student month at once: each payment gets its own sequence
// and the summary row ends at the sum of all of them.
TEST_P(PaymentRaceTest, PaymentsOfOneStudentMonthNeverInterleave) {
    QStringList first, second;
    std::thread a([&] { first = PostMany("u01"); });
    std::thread b([&] { second = PostMany("u02"); });
    a.join();
    b.join();
    EXPECT_TRUE(first.isEmpty()) << first.join(u'\n').toStdString();
    EXPECT_TRUE(second.isEmpty()) << second.join(u'\n').toStdString();
    EXPECT_EQ(QueryScalar(database.Db(), "SELECT COUNT(DISTINCT PAY_SEQ) FROM TFT09"),
              QString::number(2 * Rounds));
    EXPECT_EQ(TextValue(QueryScalar(database.Db(), "SELECT PAY_AMT FROM TFM05")), 2 * Rounds);
}

// While the person reads why a payment was refused, the fee screen can take the student month's
// turn: the message comes after the turn is given back.
TEST_P(PaymentRaceTest, RefusalIsToldAfterTheTurnIsGivenBack) {
    DirectGateway screen(database.ConnectionText(), database.AppDir());
    struct TurnFreeWhenTold : Dialogs {
        Gateway& other;
        bool free = false;
        explicit TurnFreeWhenTold(Gateway& gateway) : other(gateway) {}
        MsgAnswer Show(const QString&, const QString&, MsgIcon, MsgButtons) override {
            try {
                StudentMonthTransaction tx(other, "01", "C1", "202612", "S1",
                                           std::chrono::milliseconds(300));
                free = true;
            } catch (const DbError&) {
            }
            return MsgAnswer::Ok;
        }
    } person(screen);
    const FeeWayKey key{{"C1", "202612", "S1"}, "2"};
    EXPECT_FALSE(PostPayment(database.Db(), {"01", "u01", QDateTime::currentDateTime()}, key,
                             "100001", "115/12/20", person));
    EXPECT_TRUE(person.free);
}

INSTANTIATE_TEST_SUITE_P(Engines, PaymentRaceTest,
                         testing::Values(Backend{QStringLiteral("sqlite")},
                                         Backend{QStringLiteral("postgres")}),
                         BackendName);

}  // namespace
