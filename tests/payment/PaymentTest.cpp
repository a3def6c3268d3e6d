/*
 * Runs the reading, posting and deleting of fee payments on the engines listed in Engines() and
 * compares whole table contents afterwards. SetUp fills TFM05 with amounts due and TFT09 with
 * payments; a test then goes through ReadReceivables, PostPayment, ReadPayments or DeletePayment
 * and reads both tables back as rows joined by "|". Questions and refusals pass through `person`,
 * which gives scripted answers and keeps the messages. The expected rows are counted from the seed
 * and the fixed clock, so a new seed row changes the expectations of several tests.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "PaymentModel.h"
#include "PaymentPosting.h"
#include "PaymentRegistration.h"
#include "ReceivableModel.h"
#include "ScreenFixture.h"
#include "StatusReport.h"
#include "data/Queries.h"

namespace {

// The clock handed to PostPayment. It yields the entry stamps 20261222 and 140509 expected in
// TFT09, while PAY_DATE comes from the typed date.
const QDateTime Now(QDate(2026, 12, 22), QTime(14, 5, 9));

// Each entry becomes one run of the whole suite; the flag is set for the remote engine and left at
// its default for the other two.
std::vector<Backend> Engines() {
    return {{QStringLiteral("sqlite")},
            {QStringLiteral("postgres")},
            {QStringLiteral("remote_sqlite"), true}};
}

class NoPanel : public StatusPanel {
  public:
    void ShowNow(const QString&) override {}
};

// Student S1 of class C1: December with a monthly way (6,000), a per-period way (1,200) and
// its collected-on-behalf row (350); November paid in full; October a payment whose
// receivable was deleted; way 1 of December holds only a "Z3" row.
class PaymentTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(fixture.Database());
        fixture.Student("S1", "王小明");
        // Way 3 of December gets two rows that differ in MODIFY_ID and amount: 1,200 due to the
        // school under "u01" and 350 under "Z3".
        Summary("202612", "2", 6000, 0, "u01");
        Summary("202612", "3", 1200, 0, "u01");
        Summary("202612", "3", 350, 0, "Z3");
        Summary("202612", "1", 300, 0, "Z3");
        Summary("202611", "2", 6000, 6000, "u01");
        // Matches the 6,000 already in PAY_AMT of November's summary row, so nothing is open
        // there.
        Paid("202611", "2", "0001", 6000);
        // No Summary() call exists for 202610, which is what makes this payment an orphan.
        Paid("202610", "1", "0001", 500);
    }
    // `coll` lands in both COLL_AMT and MONTH_COLL_AMT because %3 occurs twice. The two-argument
    // arg() fills %1 and %2 together; each later arg() fills the lowest marker left, so the calls
    // must keep the order coll, pay, modifyId.
    void Summary(const char* month, const char* way, int coll, int pay, const char* modifyId) {
        fixture.Database().Exec(
            QStringLiteral("INSERT INTO TFM05 (BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,COLL_AMT,"
                           "PAY_AMT,MONTH_COLL_AMT,MONTH_PAY_AMT,MODIFY_ID) VALUES ('01','C1',"
                           "'%1','%2','S1',%3,%4,%3,0,'%5')")
                .arg(month, way)
                .arg(coll)
                .arg(pay)
                .arg(modifyId));
    }
    // Leaves out the date and entry columns, so seeded payments read back as "<null>" there and
    // stand apart from those written by PostPayment.
    void Paid(const char* month, const char* way, const char* seq, int amount) {
        fixture.Database().Exec(
            QStringLiteral("INSERT INTO TFT09 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,FEE_WAY,PAY_SEQ,"
                           "PAY_AMT) VALUES ('01','C1','%1','S1','%2','%3',%4)")
                .arg(month, way, seq)
                .arg(amount));
    }
    static FeeWayKey Way(const char* month, const char* way) {
        return {{QStringLiteral("C1"), QString::fromLatin1(month), QStringLiteral("S1")},
                QString::fromLatin1(way)};
    }
    Gateway& Db() { return fixture.Database().Db(); }
    // Sorted by the columns that tell the payments apart, so whole lists can be compared on any
    // engine without depending on storage order.
    QStringList Payments() {
        return fixture.Rows(
            "SELECT FEE_YM,FEE_WAY,PAY_SEQ,PAY_AMT,PAY_DATE,ENTRY_ID,ENTRY_DATE,"
            "ENTRY_TIME FROM TFT09 ORDER BY FEE_YM,FEE_WAY,PAY_SEQ");
    }
    // MODIFY_ID is part of the sort because month and way alone do not separate the two rows of
    // way 3 in December.
    QStringList Summaries() {
        return fixture.Rows(
            "SELECT FEE_YM,FEE_WAY,MODIFY_ID,COLL_AMT,PAY_AMT FROM TFM05 "
            "ORDER BY FEE_YM,FEE_WAY,MODIFY_ID");
    }
    // Posts as clerk "u01" of branch 01. The date is typed with the year counted from 1911:
    // 115/12/20 is stored as 20261220.
    bool Post(const char* month, const char* way, const QString& amount,
              const QString& date = QStringLiteral("115/12/20")) {
        return PostPayment(Db(), {"01", "u01", Now}, Way(month, way), amount, date, person);
    }

    // GetParam() may be used in this initializer because gtest sets the parameter before it
    // constructs the fixture.
    ScreenDatabase fixture{GetParam()};
    ScriptedDialogs person;
};

TEST_P(PaymentTest, ReceivablesPerMonthAndWayWithTheCollectedOnBehalfApart) {
    const QList<Receivable> ways = ReadReceivables(Db(), "01", "S1");
    // Five summary rows and two payments give five ways: the two rows of way 3 fold into one
    // entry, November's payment joins its summary row, and October's payment forms an entry of its
    // own.
    ASSERT_EQ(ways.size(), 5);
    struct Shown {
        FeeWayKey key;
        double receivable, onBehalf, posted;
        bool ordinary;
    };
    // The order is part of what is tested: months from latest to earliest, ways ascending within a
    // month.
    const Shown expected[] = {{Way("202612", "1"), 0, 300, 0, false},
                              {Way("202612", "2"), 6000, 0, 0, true},
                              {Way("202612", "3"), 1200, 350, 0, true},
                              {Way("202611", "2"), 6000, 0, 6000, true},
                              {Way("202610", "1"), 0, 0, 500, false}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ways[i].key, expected[i].key);
        EXPECT_EQ(ways[i].receivable, expected[i].receivable);
        EXPECT_EQ(ways[i].onBehalf, expected[i].onBehalf);
        EXPECT_EQ(ways[i].posted, expected[i].posted);
        EXPECT_EQ(ways[i].hasOrdinaryRow, expected[i].ordinary);
    }
    // Nothing receivable less 500 posted: the open amount goes below zero and is not cut off at 0.
    EXPECT_EQ(ways[4].Open(), -500);

    ReceivableModel model;
    // Attached before Show() so that the tester also sees the signals of the model being filled;
    // in Fatal mode a breach of the model rules aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.Show(ways);
    EXPECT_EQ(model.index(2, ReceivableModel::FeeMonth).data().toString(),
              QStringLiteral("115/12"));
    EXPECT_EQ(model.index(2, ReceivableModel::FeeWay).data().toString(), QStringLiteral("3每期"));
    // 1,200 less 0 posted. The 350 collected on behalf has its own column and does not raise the
    // open amount.
    EXPECT_EQ(model.index(2, ReceivableModel::Open).data().toString(), QStringLiteral("1,200"));
    EXPECT_EQ(model.index(2, ReceivableModel::OnBehalf).data().toString(), QStringLiteral("350"));
}

// Posting writes the payment with its date, clerk and entry time and keeps the ordinary
// summary row's PAY_AMT at the sum of the way's payments; the "Z3" row is left alone.
// Deleting a payment brings the sum down again.
TEST_P(PaymentTest, PostAndDeleteKeepThePaidSumOfTheWay) {
    ASSERT_TRUE(Post("202612", "3", "1,000"));
    // Brings the way to exactly 1,200, the full receivable: an amount equal to what is open is
    // accepted. The sequence number goes on from 0001 to 0002.
    ASSERT_TRUE(Post("202612", "3", "200", "115/12/21"));
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_EQ(Payments(), QStringList({"202610|1|0001|500|<null>|<null>|<null>|<null>",
                                       "202611|2|0001|6000|<null>|<null>|<null>|<null>",
                                       "202612|3|0001|1000|20261220|u01|20261222|140509",
                                       "202612|3|0002|200|20261221|u01|20261222|140509"}));
    EXPECT_EQ(Summaries(),
              QStringList({"202611|2|u01|6000|6000", "202612|1|Z3|300|0", "202612|2|u01|6000|0",
                           "202612|3|Z3|350|0", "202612|3|u01|1200|1200"}));

    const QList<Payment> posted = ReadPayments(Db(), "01", Way("202612", "3"));
    ASSERT_EQ(posted.size(), 2);
    person.Answer(MsgAnswer::No);
    // The No comes first and the same payment is deleted afterwards, so the four rows counted in
    // between show that asking alone changes nothing.
    EXPECT_FALSE(DeletePayment(Db(), "01", Way("202612", "3"), posted[0], person));
    EXPECT_EQ(Payments().size(), 4);
    person.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(DeletePayment(Db(), "01", Way("202612", "3"), posted[0], person));
    EXPECT_EQ(person.Messages().last().text,
              QStringLiteral("確定刪除 115/12 C1 第 0001 筆入帳 1,000 元?"));
    EXPECT_EQ(Payments().size(), 3);
    // 1,200 less the deleted 1,000 leaves the 200 of payment 0002.
    EXPECT_TRUE(Summaries().contains(QStringLiteral("202612|3|u01|1200|200")));
    EXPECT_TRUE(Summaries().contains(QStringLiteral("202612|3|Z3|350|0")));
}

// The payment left behind when its receivable was deleted can still be deleted.
TEST_P(PaymentTest, AnOrphanPaymentCanBeDeleted) {
    const QList<Payment> posted = ReadPayments(Db(), "01", Way("202610", "1"));
    ASSERT_EQ(posted.size(), 1);
    // October has no summary row whose PAY_AMT could be brought down, and the deletion must
    // succeed without one. No answer is scripted, so it goes by the default of ScriptedDialogs.
    EXPECT_TRUE(DeletePayment(Db(), "01", Way("202610", "1"), posted[0], person));
    EXPECT_EQ(Payments(), QStringList({"202611|2|0001|6000|<null>|<null>|<null>|<null>"}));
}

// One refused posting and the message it must give. The title has a default, so a row names it
// just where it differs, as "bad_date" does.
struct RefusalCase {
    const char* name;
    const char* month;
    const char* way;
    QString amount;
    QString date;
    QString message;
    const char* title = "檢查";
};

// Each refusal is told and writes nothing.
TEST_P(PaymentTest, RefusalsWriteNothing) {
    // The rows sit at the edges of the checks. "-100" is a whole number, so it gets the message
    // about amounts above 0, not the one about the format. 6,001 is one more than the 6,000 open
    // in December, and 1 is already too much for November, where 0 is open. Way 1 of December has
    // 300 on a "Z3" row, which does not count as a receivable to post against.
    const RefusalCase cases[] = {
        {"not_a_number", "202612", "2", "abc", "115/12/20", "繳費金額必須是整數金額，請更正"},
        {"decimals", "202612", "2", "12.5", "115/12/20", "繳費金額必須是整數金額，請更正"},
        {"empty", "202612", "2", "", "115/12/20", "繳費金額必須是整數金額，請更正"},
        {"zero", "202612", "2", "0", "115/12/20", "繳費金額必須大於 0"},
        {"negative", "202612", "2", "-100", "115/12/20", "繳費金額必須大於 0"},
        {"over_open", "202612", "2", "6,001", "115/12/20",
         "繳費金額 6,001 超過未繳金額 6,000，請更正"},
        {"paid_in_full", "202611", "2", "1", "115/12/20", "繳費金額 1 超過未繳金額 0，請更正"},
        {"bad_date", "202612", "2", "100", "115/13/01", "繳費日期 格式錯誤(YYY/MM/DD)", "注意"},
        {"only_collected_on_behalf", "202612", "1", "100", "115/12/20",
         "此收費方式沒有應收資料，無法入帳"},
        {"receivable_deleted", "202610", "1", "100", "115/12/20",
         "此收費方式沒有應收資料，無法入帳"},
    };
    // Taken once before the loop: a case that wrote something would also fail the cases after it.
    const QStringList payments = Payments();
    const QStringList summaries = Summaries();
    for (const RefusalCase& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        // Without this the count below would include the messages of earlier cases.
        person.Clear();
        EXPECT_FALSE(Post(refusal.month, refusal.way, refusal.amount, refusal.date));
        ASSERT_EQ(person.Messages().size(), 1);
        EXPECT_EQ(person.Messages()[0].text, refusal.message);
        EXPECT_EQ(person.Messages()[0].title, QString::fromUtf8(refusal.title));
        EXPECT_EQ(Payments(), payments);
        EXPECT_EQ(Summaries(), summaries);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PaymentTest, testing::ValuesIn(Engines()), BackendName);

}  // namespace
