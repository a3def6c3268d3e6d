#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "PaymentPosting.h"
#include "SavingFixture.h"
#include "data/DirectGateway.h"

namespace {

const QDateTime Now(QDate(2008, 12, 20), QTime(10, 0, 0));
const FeeWayKey Monthly{{"C1", "200812", "S1"}, "2"};
const QString PaymentsPosted = QStringLiteral(
    "已有入帳資料,\r\n\r\n請至[學生繳費程式]中,將<入帳費用>刪除 ,  \r\n\r\n方可變更應收費用."
    "\r\n\r\n注意:修改<應收金額>後記得重新入帳.");

std::vector<Backend> Engines() {
    return {{QStringLiteral("sqlite")}, {QStringLiteral("postgres")}};
}

// The fee screen and the payment program on their own connections to one database: S1's
// December holds a semester line and a monthly line, saved through the fee screen.
class FeeScreenPaymentTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
        screen = std::make_unique<SavingFixture>(db, db.Db());
        screen->Load();
        screen->SetLine(1, "A1", "1", "18000");
        screen->SetLine(2, "B2", "2", "1500");
        ASSERT_TRUE(screen->saving.SaveStudentFees());
        payments =
            std::make_unique<DirectGateway>(db.Database().ConnectionText(), db.Database().AppDir());
    }
    QStringList Person() const { return screen->logic.person.Texts(); }

    ScreenDatabase db{GetParam()};
    std::unique_ptr<SavingFixture> screen;
    std::unique_ptr<DirectGateway> payments;
    ScriptedDialogs clerk;
};

// A payment posted while the fee screen shows the month stops its next save, also after the
// screen read the payment back; once the payment is deleted the save goes through.
TEST_P(FeeScreenPaymentTest, SaveRefusedAfterAPaymentAndAcceptedOnceItIsDeleted) {
    ASSERT_TRUE(
        PostPayment(*payments, {"01", "cashier", Now}, Monthly, "1,000", "97/12/20", clerk));
    const QStringList lines = screen->Lines();

    screen->SetLine(2, "B2", "2", "1600");
    EXPECT_FALSE(screen->saving.SaveStudentFees());
    EXPECT_EQ(Person().last(), PaymentsPosted);
    EXPECT_EQ(screen->Lines(), lines);

    screen->logic.feeLines.LoadFeeLines();  // as on the return from the payment program
    screen->logic.feeLines.ComputeTotals();
    EXPECT_EQ(screen->logic.state.txtPAY_AMT_TOT, QStringLiteral("1,000"));
    screen->SetLine(2, "B2", "2", "1600");
    EXPECT_FALSE(screen->saving.SaveStudentFees());
    EXPECT_EQ(Person().last(), PaymentsPosted);
    EXPECT_EQ(screen->Lines(), lines);

    clerk.Answer(MsgAnswer::Yes);
    ASSERT_TRUE(DeletePayment(*payments, "01", Monthly,
                              ReadPayments(*payments, "01", Monthly).value(0), clerk));
    screen->logic.feeLines.LoadFeeLines();
    screen->logic.feeLines.ComputeTotals();
    screen->SetLine(2, "B2", "2", "1600");
    screen->logic.person.Clear();
    EXPECT_TRUE(screen->saving.SaveStudentFees());
    EXPECT_TRUE(Person().isEmpty()) << Person().join(u'\n').toStdString();
    EXPECT_TRUE(screen->Lines().join(u' ').contains(QStringLiteral("B2|2|1600")));
    EXPECT_TRUE(screen->Summary().contains(QStringLiteral("2|1600|0|1600|0|clerk")))
        << screen->Summary().join(u' ').toStdString();
}

// A payment and a fee-line save of the same student month started together: whichever comes
// second sees the first whole, so the summary row always holds what the payments add up to.
TEST_P(FeeScreenPaymentTest, APaymentRacingASaveNeverGetsLost) {
    constexpr int Rounds = 12;
    screen.reset();
    payments.reset();
    std::barrier round(3);
    std::atomic<int> saved = 0;
    std::thread fees([&] {
        DirectGateway own(db.Database().ConnectionText(), db.Database().AppDir());
        SavingFixture f(db, own);
        f.Load();
        for (int r = 1; r <= Rounds; ++r) {
            f.SetLine(2, "B2", "2", QString::number(1500 + r));
            round.arrive_and_wait();  // go
            saved += f.saving.SaveStudentFees();
            round.arrive_and_wait();  // both done
            round.arrive_and_wait();  // looked at and cleared
            f.logic.feeLines.LoadFeeLines();
            f.logic.feeLines.ComputeTotals();
        }
    });
    std::atomic<int> posted = 0;
    std::thread cashier([&] {
        DirectGateway own(db.Database().ConnectionText(), db.Database().AppDir());
        ScriptedDialogs person;
        for (int r = 1; r <= Rounds; ++r) {
            round.arrive_and_wait();
            posted += PostPayment(own, {"01", "cashier", Now}, Monthly, "100", "97/12/20", person);
            round.arrive_and_wait();
            round.arrive_and_wait();
        }
    });
    for (int r = 1; r <= Rounds; ++r) {
        round.arrive_and_wait();
        round.arrive_and_wait();
        EXPECT_EQ(db.Rows("select PAY_AMT from TFM05 where FEE_WAY='2' and MODIFY_ID<>'Z3'"),
                  QStringList{"100"})
            << "round " << r;
        EXPECT_EQ(db.Rows("select sum(PAY_AMT) from TFT09"), QStringList{"100"}) << "round " << r;
        db.Database().ExecAll({"delete from TFT09", "update TFM05 set PAY_AMT=0"});
        round.arrive_and_wait();
    }
    fees.join();
    cashier.join();
    EXPECT_EQ(posted, Rounds);
    EXPECT_GT(saved, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, FeeScreenPaymentTest, testing::ValuesIn(Engines()), BackendName);

}  // namespace
