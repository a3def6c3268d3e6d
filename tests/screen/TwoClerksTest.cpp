#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <thread>
#include <utility>

#include "PaymentPosting.h"
#include "SavingFixture.h"
#include "StudentMonthTransaction.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/Queries.h"
#include "data/RemoteGateway.h"
#include "text/TextRoutines.h"

namespace {

const QString Posted = QStringLiteral(
    "已有入帳資料,\r\n\r\n請至[學生繳費程式]中,將<入帳費用>刪除 ,  \r\n\r\n方可變更應收費用."
    "\r\n\r\n注意:修改<應收金額>後記得重新入帳.");

QString MonthChanged(const QString& parts, const QString& work = QStringLiteral("存檔")) {
    return QStringLiteral(
               "此學生本月的費用資料在畫面讀取之後已被他人變更（%1），"
               "為免覆蓋他人的資料，本次未%2。\r\n\r\n"
               "是否重新讀取本月資料？（畫面上未存檔的修改將不保留）")
        .arg(parts, work);
}

const QString LinesAndSummary = QStringLiteral("應收費用明細、各收費方式合計");

std::vector<Backend> Modes() {
    return {{QStringLiteral("sqlite")},
            {QStringLiteral("postgres")},
            {QStringLiteral("remote_sqlite"), true},
            {QStringLiteral("remote_postgres"), true}};
}

// A second program on the same database, connected the way the first one is.
std::unique_ptr<Gateway> SecondProgram(TestDatabase& database, bool remote, Dialogs& person) {
    if (remote) return OpenRemoteGateway(database.ConnectionText(), database.AppDir(), person);
    return std::make_unique<DirectGateway>(database.ConnectionText(), database.AppDir());
}

// ---- clerk A loads the month, clerk B (another program) writes it, A saves ----

struct ChangeCase {
    const char* name;
    std::function<void(SavingFixture& b, ScreenDatabase& db)> between;
    QString changed;  // the parts the refusal names; empty: A's save goes through
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

const ChangeCase ChangeCases[] = {
    {"BSavedOtherLines",
     [](SavingFixture& b, ScreenDatabase&) {
         b.Load();
         b.SetLine(2, "B2", "2", "300");
         ASSERT_TRUE(b.saving.SaveStudentFees());
     },
     LinesAndSummary},
    // The same content a minute later: the stamps tell that B wrote it.
    {"BRewroteTheSameLinesLater",
     [](SavingFixture& b, ScreenDatabase&) {
         b.Load();
         FeeSaving later(b.logic.context, b.logic.table, b.logic.feeLines, b.logic.roster,
                         QStringLiteral("clerk"), [] { return SavingFixture::Now().addSecs(60); });
         b.logic.state.Changed = 1;
         ASSERT_TRUE(later.SaveStudentFees());
     },
     LinesAndSummary},
    {"BDeletedTheMonth",
     [](SavingFixture& b, ScreenDatabase&) {
         b.Load();
         b.deletion.DeleteStudentFees();
         ASSERT_EQ(b.Lines(), QStringList());
     },
     LinesAndSummary},
    {"ASummaryRowAloneChanged",
     [](SavingFixture&, ScreenDatabase& db) {
         db.Database().Exec(QStringLiteral("UPDATE TFM05 SET MONTH_PAY_AMT = 1"));
     },
     QStringLiteral("各收費方式合計")},
    {"APaymentWasPosted",
     [](SavingFixture&, ScreenDatabase& db) {
         db.Payment("C1", "200812", "S1", "1", "0001", "50");
     },
     QStringLiteral("-")},
    // Rows exactly as A was shown them, stamps included: nothing A did not see is overwritten.
    {"BStoredExactlyWhatAWasShown",
     [](SavingFixture& b, ScreenDatabase&) {
         b.Load();
         b.logic.state.Changed = 1;
         ASSERT_TRUE(b.saving.SaveStudentFees());
     },
     {}},
};

class TwoClerksTest : public testing::TestWithParam<std::tuple<Backend, ChangeCase>> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
        a.Stored("0001", "A1", "1", "100");
        a.Load();
        a.logic.state.Changed = 1;
        ASSERT_TRUE(a.saving.SaveStudentFees());  // the month has summary rows too
        a.Load();
    }
    bool Remote() const { return std::get<0>(GetParam()).remote; }

    ScreenDatabase db{std::get<0>(GetParam())};
    SavingFixture a{db, db.Db()};
};

TEST_P(TwoClerksTest, ASaveOverAMonthChangedSinceItWasShownIsRefused) {
    const ChangeCase& c = std::get<1>(GetParam());
    ScriptedDialogs bGateway;
    const auto bDb = SecondProgram(db.Database(), Remote(), bGateway);
    SavingFixture b(db, *bDb);
    a.SetLine(1, "A1", "1", "700");
    c.between(b, db);
    const QStringList afterB = a.Dump();
    const QStringList linesOfB = a.Lines();
    a.logic.person.Clear();

    if (c.changed.isEmpty()) {
        EXPECT_TRUE(a.saving.SaveStudentFees());
        EXPECT_EQ(a.Lines(), QStringList{"0001|A1|1|700|0|700||"});
        return;
    }
    a.logic.person.Answer(MsgAnswer::No);
    EXPECT_FALSE(a.saving.SaveStudentFees());
    EXPECT_EQ(a.Dump(), afterB);
    EXPECT_EQ(a.logic.person.Texts(),
              QStringList{c.changed == u"-" ? Posted : MonthChanged(c.changed)});
    if (c.changed == u"-") return;
    // Answered No: the edits stay on screen, unsaved, and stay refused.
    EXPECT_EQ(a.logic.table.Cell(1, FeeLineTable::Amount), QStringLiteral("700"));
    EXPECT_EQ(a.logic.state.Changed, 1);
    EXPECT_FALSE(a.saving.SaveStudentFees());
    // Answered Yes: the month as it now is, and a save over it goes through.
    ASSERT_EQ(a.logic.person.Messages().size(), 2);
    EXPECT_EQ(a.logic.state.Changed, 0);
    EXPECT_EQ(a.logic.state.LoadedMonth.lines.size(), b.Lines().size());
    a.SetLine(3, "C3", "3", "40");
    EXPECT_TRUE(a.saving.SaveStudentFees());
    EXPECT_EQ(a.Lines(), linesOfB + QStringList{"0003|C3|3|40|0|40||"});
}

std::string ChangeName(const testing::TestParamInfo<std::tuple<Backend, ChangeCase>>& info) {
    return std::get<0>(info.param).name.toStdString() + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoClerksTest,
                         testing::Combine(testing::ValuesIn(Modes()),
                                          testing::ValuesIn(ChangeCases)),
                         ChangeName);

// ---- the remote mode: what changes between the program's reads and its one call ----

// Runs `between` just before the writes leave, after every read of the turn: only the service,
// checking the turn's reads again in its transaction, can then find the change.
class WriteBeforeTheCall : public ForwardingGateway {
  public:
    WriteBeforeTheCall(Gateway& inner, std::function<void()> between)
        : ForwardingGateway(inner), between_(std::move(between)) {}
    std::optional<QVector<QVector<SharedResultSet::Row>>> ExecuteAndRead(
        const SqlStatements& statements, const SqlStatements& queries) override {
        if (between_) std::exchange(between_, nullptr)();
        return ForwardingGateway::ExecuteAndRead(statements, queries);
    }
    bool ExecuteStatements(const SqlStatements& statements) override {
        if (between_) std::exchange(between_, nullptr)();
        return ForwardingGateway::ExecuteStatements(statements);
    }

  private:
    std::function<void()> between_;
};

const QDateTime PostedAt(QDate(2008, 12, 20), QTime(10, 0, 0));
const FeeWayKey Semester{{"C1", "200812", "S1"}, "1"};

class RemoteExpectationTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
        SavingFixture f(db, db.Db());
        f.Stored("0001", "A1", "1", "1000");
        f.Load();
        f.logic.state.Changed = 1;
        ASSERT_TRUE(f.saving.SaveStudentFees());
    }
    // Another program posting a payment of the month through its own connection.
    void PostElsewhere(const QString& amount) {
        ScriptedDialogs cashier;
        ASSERT_TRUE(PostPayment(db.Database().Direct(), {"01", "cashier", PostedAt}, Semester,
                                amount, "97/12/20", cashier))
            << cashier.Texts().join(u'\n').toStdString();
    }
    ScreenDatabase db{GetParam()};
};

// A payment posted between the save's reads and its call: the summary row keeps the payment
// (PAY_AMT 500, as TFT09 holds) and the clerk is told, nothing of the save is written.
TEST_P(RemoteExpectationTest, APaymentPostedBeforeTheSaveArrivesStopsIt) {
    WriteBeforeTheCall racing(db.Db(), [this] { PostElsewhere("500"); });
    SavingFixture f(db, racing);
    f.Load();
    f.SetLine(1, "A1", "1", "2000");
    f.logic.person.Clear();
    EXPECT_FALSE(f.saving.SaveStudentFees());
    EXPECT_EQ(f.logic.person.Texts(), QStringList{Posted});
    EXPECT_EQ(f.Lines(), QStringList{"0001|A1|1|1000|0|1000||"});
    EXPECT_EQ(f.Summary(), QStringList{"1|1000|500|1000|0|clerk"});
}

TEST_P(RemoteExpectationTest, LinesSavedBeforeTheSaveArrivesStopIt) {
    ScriptedDialogs bGateway;
    const auto bDb = SecondProgram(db.Database(), true, bGateway);
    SavingFixture b(db, *bDb);
    WriteBeforeTheCall racing(db.Db(), [&] {
        b.Load();
        b.SetLine(2, "B2", "2", "300");
        ASSERT_TRUE(b.saving.SaveStudentFees());
    });
    SavingFixture f(db, racing);
    f.Load();
    f.SetLine(1, "A1", "1", "2000");
    f.logic.person.Clear();
    f.logic.person.Answer(MsgAnswer::No);
    EXPECT_FALSE(f.saving.SaveStudentFees());
    EXPECT_EQ(f.logic.person.Texts(), QStringList{MonthChanged(LinesAndSummary)});
    EXPECT_EQ(f.Lines(), (QStringList{"0001|A1|1|1000|0|1000||", "0002|B2|2|300|0|300||"}));
}

// The payment program's posting depends on the receivables and payments it read: another
// payment in between stops it, and only that one stays posted.
TEST_P(RemoteExpectationTest, APaymentDependsOnWhatItsProgramRead) {
    WriteBeforeTheCall racing(db.Db(), [this] { PostElsewhere("600"); });
    ScriptedDialogs clerk;
    EXPECT_FALSE(PostPayment(racing, {"01", "u01", PostedAt}, Semester, "700", "97/12/20", clerk));
    EXPECT_EQ(clerk.Texts(), QStringList{"此學生的應收或入帳資料已被他人變更，本次未入帳，"
                                         "請重新查詢後再入帳。"});
    EXPECT_EQ(db.Rows("select PAY_SEQ,PAY_AMT,ENTRY_ID from TFT09"),
              QStringList{"0001|600|cashier"});
    EXPECT_EQ(db.Rows("select PAY_AMT from TFM05 where MODIFY_ID <> 'Z3'"), QStringList{"600"});
}

INSTANTIATE_TEST_SUITE_P(Remote, RemoteExpectationTest,
                         testing::Values(Backend{QStringLiteral("remote_sqlite"), true},
                                         Backend{QStringLiteral("remote_postgres"), true}),
                         BackendName);

// ---- one turn per student month, whichever way a save arrives ----

// A direct program and a remote one on one PostgreSQL database, each with its own screen.
class MixedTurnTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
    }

    struct Outcome {
        int amount = 0;  // of every line the contender put on screen
        bool stored = false;
        QStringList told;         // by the screen
        QStringList gatewayTold;  // by the remote gateway itself
    };
    // Contender `who` (0 direct, 1 remote) on a connection of its own thread: loads the month,
    // puts its own lines on screen in place of every line loaded, waits for `ready`, saves.
    Outcome Save(int who, int amount, const std::function<void()>& ready) {
        ScriptedDialogs gatewayPerson;
        std::unique_ptr<Gateway> own =
            who == 0 ? std::make_unique<DirectGateway>(db.Database().ServiceText(),
                                                       db.Database().AppDir())
                     : OpenRemoteGateway(db.Database().ConnectionText(), db.Database().AppDir(),
                                         gatewayPerson);
        SavingFixture f(db, *own);
        f.Load();
        for (int line = 0; line < Kinds[who].size(); ++line)
            f.SetLine(line + 1, Kinds[who].at(line), QString::number(line + 1),
                      QString::number(amount));
        // The other contender's longer month may be the one loaded.
        for (int line = Kinds[who].size() + 1; f.logic.table.InUse(line); ++line) f.ClearLine(line);
        f.logic.person.Clear();
        ready();
        const bool stored = f.saving.SaveStudentFees();
        return {amount, stored, f.logic.person.Texts(), gatewayPerson.Texts()};
    }
    // Whose lines of `outcome` the month holds, whole, with their amounts and summary rows: -1
    // for none or a mixture (an earlier save's lines among them included).
    int Holder(const Outcome (&outcome)[2]) {
        SavingFixture look(db, db.Database().Direct());
        QStringList kinds, amounts;
        for (const QString& line : look.Lines()) {
            kinds.append(line.section(u'|', 1, 1));
            amounts.append(line.section(u'|', 3, 3));
        }
        QStringList ways;
        for (const QString& row : look.Summary()) {
            ways.append(row.section(u'|', 0, 0));
            amounts.append(row.section(u'|', 1, 1));
        }
        for (int who : {0, 1}) {
            QStringList wayNumbers;
            for (int way = 1; way <= Kinds[who].size(); ++way)
                wayNumbers.append(QString::number(way));
            if (kinds == Kinds[who] && ways == wayNumbers &&
                amounts == QStringList(2 * Kinds[who].size(), QString::number(outcome[who].amount)))
                return who;
        }
        return -1;
    }
    // Advisory locks being waited for in this database: the saves queued for the turn.
    int Waiting() {
        return QueryScalar(db.Database().Direct(),
                           QStringLiteral("select count(*) from pg_locks where locktype = "
                                          "'advisory' and not granted and database = (select "
                                          "oid from pg_database where datname = "
                                          "current_database())"))
            .toInt();
    }
    void ExpectOneStored(const Outcome (&outcome)[2], int winner) {
        EXPECT_TRUE(outcome[winner].stored);
        EXPECT_FALSE(outcome[1 - winner].stored);
        EXPECT_EQ(Holder(outcome), winner);
        EXPECT_EQ(outcome[winner].told, QStringList());
        EXPECT_EQ(outcome[1 - winner].told, QStringList{MonthChanged(LinesAndSummary)});
        for (const Outcome& o : outcome) EXPECT_EQ(o.gatewayTold, QStringList());
    }

    inline static const QStringList Kinds[] = {{"A1", "B2"}, {"A1", "B2", "C3"}};
    ScreenDatabase db{Backend{QStringLiteral("remote_postgres"), true}};
};

// Both programs load the same month and save it at once, round after round: one save is
// stored whole, the other refused for the change, and no save fails with a database error.
TEST_F(MixedTurnTest, ADirectAndARemoteSaveAtOnceNeverFail) {
    constexpr int Rounds = 20;
    int won[2] = {0, 0};
    for (int r = 1; r <= Rounds; ++r) {
        SCOPED_TRACE(r);
        Outcome outcome[2];
        std::barrier start(2);
        auto contender = [&](int who) {
            outcome[who] = Save(who, 100 * r + who, [&] { start.arrive_and_wait(); });
        };
        std::thread first(contender, 0);
        std::thread second(contender, 1);
        first.join();
        second.join();
        const int winner = outcome[0].stored ? 0 : 1;
        ++won[winner];
        ExpectOneStored(outcome, winner);
        if (testing::Test::HasFailure()) return;
    }
    RecordProperty("direct won", won[0]);
    RecordProperty("remote won", won[1]);
}

// One save after the other, each over the month the other stored: every save holds only the
// lines its screen showed, the other's line beyond them deleted, whichever mode saves.
TEST_F(MixedTurnTest, EachSaveReplacesTheOthersLongerOrShorterMonth) {
    int amount = 100;
    for (int who : {1, 0, 1, 0}) {
        SCOPED_TRACE(who);
        Outcome outcome[2];
        outcome[who] = Save(who, amount += 100, [] {});
        EXPECT_TRUE(outcome[who].stored);
        EXPECT_EQ(outcome[who].told, QStringList());
        EXPECT_EQ(Holder(outcome), who);
    }
}

// The turn held by a third program while the two saves queue for it in a given order: the
// first to queue is stored, the second finds the month changed, both ways.
class MixedTurnOrderTest : public MixedTurnTest, public testing::WithParamInterface<int> {};

TEST_P(MixedTurnOrderTest, TheFirstInTheTurnsQueueIsStoredTheOtherRefused) {
    const int first = GetParam();
    auto queued = [&](int n) {
        for (int tries = 0; tries < 300 && Waiting() < n; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Waiting() >= n;
    };
    DirectGateway third(db.Database().ServiceText(), db.Database().AppDir());
    auto held = std::make_unique<StudentMonthTransaction>(third, "01", "C1", "200812", "S1");
    Outcome outcome[2];
    std::barrier loaded(3);
    std::atomic<bool> firstQueued = false;
    std::thread one([&] { outcome[first] = Save(first, 100, [&] { loaded.arrive_and_wait(); }); });
    std::thread other([&] {
        outcome[1 - first] = Save(1 - first, 200, [&] {
            loaded.arrive_and_wait();
            while (!firstQueued) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    });
    // Both loaded the month as it was; the first queues before the other saves at all.
    loaded.arrive_and_wait();
    firstQueued = queued(1);
    if (!firstQueued) held->Commit();
    const bool bothQueued = firstQueued && queued(2);
    if (firstQueued) held->Commit();
    firstQueued = true;  // let the other go on, whatever happened
    one.join();
    other.join();
    ASSERT_TRUE(bothQueued);
    ExpectOneStored(outcome, first);
}

INSTANTIATE_TEST_SUITE_P(Orders, MixedTurnOrderTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "DirectFirst" : "RemoteFirst");
                         });

}  // namespace
