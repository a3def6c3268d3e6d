#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>
#include <barrier>
#include <climits>
#include <functional>
#include <thread>

#include "SavingFixture.h"
#include "ServiceRelay.h"
#include "StudentMonthTransaction.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"
#include "data/RemoteGateway.h"
#include "text/TextRoutines.h"

namespace {

const QString Posted = QStringLiteral(
    "已有入帳資料,\r\n\r\n請至[學生繳費程式]中,將<入帳費用>刪除 ,  \r\n\r\n方可變更應收費用."
    "\r\n\r\n注意:修改<應收金額>後記得重新入帳.");

std::vector<Backend> SaveBackends() {
    return {{QStringLiteral("sqlite")},
            {QStringLiteral("postgres")},
            {QStringLiteral("remote_sqlite"), true},
            {QStringLiteral("remote_postgres"), true}};
}

// ---- the save's cases, each on every engine and in the remote mode ----

struct SaveCase {
    const char* name;
    std::function<void(SavingFixture&)> stored;  // before the student is loaded
    std::function<void(SavingFixture&)> edit;    // what the person does on screen
    QString refusal;  // the message of a refused save; empty: the save goes through
    QStringList lines = {};
    QStringList summary = {};
    QStringList flags = {};
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

const QStringList UntouchedFlags{"C1|S1|Y", "C1|S2|Y", "C2|S1|Y"};

const SaveCase SaveCases[] = {
    {"AllWaysGapsZ3AndARemovedZ1",
     [](SavingFixture& f) {
         f.Stored("0001", "Z1", "1", "100");
         f.Stored("0002", "Z3", "3", "200");
     },
     [](SavingFixture& f) {  // shown: row 1 Z1, row 2 Z3
         f.SetLine(1, "A1", "1", "3000", "-500", "學費");
         f.SetLine(4, "B2", "2", "1000");
         f.SetLine(5, "C3", "3", "400");
         f.logic.state.txtREMK = QStringLiteral("十二月");
     },
     {},
     {"0001|A1|1|3000|-500|2500|十二月|學費", "0002|Z3|3|200|0|200|十二月|",
      "0004|B2|2|1000|0|1000|十二月|", "0005|C3|3|400|0|400|十二月|"},
     {"1|2500|0|2500|0|clerk", "2|1000|0|1000|0|clerk", "3|200|0|200|0|Z3", "3|400|0|400|0|clerk"},
     {"C1|S1|N", "C1|S2|Y", "C2|S1|Y"}},
    {"AZ1StillShownLeavesTheFlag",
     [](SavingFixture& f) { f.Stored("0001", "Z1", "1", "100"); },
     [](SavingFixture& f) { f.SetLine(2, "A1", "2", "500"); },
     {},
     {"0001|Z1|1|100|0|100||", "0002|A1|2|500|0|500||"},
     {"1|100|0|100|0|clerk", "2|500|0|500|0|clerk"},
     UntouchedFlags},
    {"NoLineLeftRemovesLinesAndSummaries",
     [](SavingFixture& f) {
         f.Stored("0001", "A1", "1", "100");
         f.db_.Received("C1", "200812", "S1", "1", "0");
     },
     [](SavingFixture& f) { f.ClearLine(1); },
     {},
     {},
     {},
     UntouchedFlags},
    {"AWayOfZ3LinesOnlyGetsOnlyTheZ3Row",
     [](SavingFixture& f) { f.Stored("0001", "Z3", "2", "300"); },
     [](SavingFixture& f) { f.logic.state.Changed = 1; },
     {},
     {"0001|Z3|2|300|0|300||"},
     {"2|300|0|300|0|Z3"},
     UntouchedFlags},
    {"KindsDifferingInCaseAreNoDuplicates",
     nullptr,
     [](SavingFixture& f) {
         f.SetLine(1, "A1", "1", "100");
         f.SetLine(2, "a1", "1", "50");
     },
     {},
     {"0001|A1|1|100|0|100||", "0002|a1|1|50|0|50||"},
     {"1|150|0|150|0|clerk"},
     UntouchedFlags},
    {"AWayOtherThan123IsRefused", nullptr,
     [](SavingFixture& f) {
         f.SetLine(1, "A1", "1", "100");
         f.SetLine(2, "B2", "4", "100");
     },
     QStringLiteral("第 2 筆，請輸入期／月收!!")},
    // The person types a code TFC05 does not hold, then a way and an amount, as the grid lets
    // them: such a line would be stored, counted in TFM05 and never shown again.
    {"AnUnknownFeeKindIsRefused", nullptr,
     [](SavingFixture& f) {
         f.SetLine(1, "A1", "1", "100");
         ASSERT_TRUE(f.logic.acceptance.Accept(2, 1, QStringLiteral("Q9")));
         ASSERT_TRUE(f.logic.acceptance.Accept(2, 3, QStringLiteral("1")));
         ASSERT_TRUE(f.logic.acceptance.Accept(2, 4, QStringLiteral("500")));
     },
     QStringLiteral("第 2 筆 費用項目 錯誤, 請更正")},
    {"TheFirstDuplicatePairIsNamed", nullptr,
     [](SavingFixture& f) {
         f.SetLine(1, "A1", "1", "100");
         for (int row : {2, 5, 7}) f.SetLine(row, "B2", "2", "100");
     },
     QStringLiteral("第 2 和第 5 筆 費用項目 重複, 請更正")},
    {"APaidTotalShownIsRefused",
     [](SavingFixture& f) {
         f.Stored("0001", "A1", "1", "100");
         f.db_.Received("C1", "200812", "S1", "1", "100");
     },
     [](SavingFixture& f) { f.SetLine(1, "A1", "1", "200"); }, Posted},
    {"ASemesterPaidWithoutReceivableIsRefused",
     [](SavingFixture& f) {
         f.Stored("0001", "B2", "2", "100");
         f.db_.Received("C1", "200812", "S1", "1", "500");
         f.db_.Received("C1", "200812", "S1", "2", "-500");
     },
     [](SavingFixture& f) { f.SetLine(1, "B2", "2", "200"); },
     QStringLiteral("學期應收 已有入帳,\r\n\r\n請至[學生繳費程式]中,將<入帳費用>刪除 ,  \r\n\r\n"
                    "方可刪除應收費用.")},
    {"APaymentPostedAfterLoadingIsRefused",
     [](SavingFixture& f) { f.Stored("0001", "A1", "1", "100"); },
     [](SavingFixture& f) {
         f.db_.Payment("C1", "200812", "S1", "1", "0001", "100");
         f.SetLine(1, "A1", "1", "200");
     },
     Posted},
    {"AMonthWithUnshownLinesIsRefused",
     [](SavingFixture& f) {
         for (int n = 1; n <= 31; ++n) {
             const QString kind = QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0'));
             f.db_.FeeKind(kind, kind);
             f.Stored(QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), kind, "1", "10");
         }
     },
     [](SavingFixture& f) { f.SetLine(1, "K01", "1", "20"); },
     QStringLiteral("此學生本月共有 31 筆費用資料，超過畫面可顯示的 30 筆，"
                    "存檔會覆蓋未顯示的資料，本月費用不能在此畫面存檔。")},
};

class SaveCaseTest : public SeededTest<SaveCase> {};

TEST_P(SaveCaseTest, LeavesTheTablesAsTheLinesOnScreen) {
    const SaveCase& c = std::get<1>(GetParam());
    if (c.stored) c.stored(f);
    f.Load();
    c.edit(f);
    f.logic.person.Clear();
    const QStringList before = f.Dump();

    const bool saved = f.saving.SaveStudentFees();

    if (!c.refusal.isEmpty()) {
        EXPECT_FALSE(saved);
        ASSERT_FALSE(f.logic.person.Messages().isEmpty());
        EXPECT_EQ(f.logic.person.Messages().last().text, c.refusal);
        EXPECT_EQ(f.Dump(), before);
        EXPECT_EQ(f.logic.state.Changed, 1);
        return;
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(f.logic.person.Texts(), QStringList());
    EXPECT_EQ(f.Lines(), c.lines);
    EXPECT_EQ(f.Summary(), c.summary);
    EXPECT_EQ(f.Flags(), c.flags);
    EXPECT_EQ(f.logic.state.Changed, 0);
    EXPECT_EQ(f.logic.status.Text(), QStringLiteral("存檔完畢..."));
}

std::string SaveCaseName(const testing::TestParamInfo<std::tuple<Backend, SaveCase>>& info) {
    return std::get<0>(info.param).name.toStdString() + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveCaseTest,
                         testing::Combine(testing::ValuesIn(SaveBackends()),
                                          testing::ValuesIn(SaveCases)),
                         SaveCaseName);

// ---- one save looked at closely, on every engine ----

class SavingTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
    }
    ScreenDatabase db{GetParam()};
    SavingFixture f{db, db.Db()};
};

TEST_P(SavingTest, StampsTheUserAndTheClockAndReadsBeforeItWrites) {
    f.Stored("0001", "Z1", "1", "100");
    f.Load();
    f.SetLine(1, "A1", "1", "100");
    f.SetLine(2, "Z3", "2", "50");
    db.Db().statements.clear();
    ASSERT_TRUE(f.saving.SaveStudentFees());

    EXPECT_EQ(db.Rows("select BRANCH,CLASS_NO,FEE_YM,STUD_NO,ENTRY_ID,ENTRY_DATE,ENTRY_TIME,"
                      "MODIFY_ID,MODIFY_DATE,MODIFY_TIME from TFT08 where DATA_SEQ='0001'"),
              QStringList{"01|C1|200812|S1|clerk|20081215|090807|clerk|20081215|090807"});
    QStringList summaries = db.Rows(
        "select FEE_WAY,ACCT_EMP,ENTRY_ID,ENTRY_DATE,ENTRY_TIME,MODIFY_ID,MODIFY_DATE,"
        "MODIFY_TIME from TFM05");
    summaries.sort();
    EXPECT_EQ(summaries, (QStringList{"1|clerk|clerk|20081215|090807|clerk|20081215|090807",
                                      "2|clerk|clerk|20081215|090807|Z3|20081215|090807"}));

    auto heads = [](const QStringList& statements) {
        QStringList order;
        for (const QString& statement : statements)
            order.append(statement.simplified().section(u' ', 0, 2));
        return order;
    };
    // The month as stored, compared with the one shown; the reads the writes need; the writes;
    // the month read back for the next save.
    const QStringList month = heads(
        Texts(StudentMonthQueries("01", {QStringLiteral("C1"), QStringLiteral("200812"), "S1"})));
    QStringList expected = month + QStringList{"select COUNT(*) from"} +
                           QStringList(3, QStringLiteral("select SUM(PAY_AMT) from")) +
                           QStringList{"UPDATE TFM06 SET", "Delete From TFT08", "Insert Into TFT08",
                                       "Insert Into TFT08"};
    for (int way = 1; way <= 3; ++way)
        expected += QStringList{"DELETE FROM TFM05", "INSERT INTO TFM05", "INSERT INTO TFM05"};
    EXPECT_EQ(heads(db.Db().statements), expected + month);
}

// A student number enrolled with a trailing blank (as a padded column gives it) is taken
// trimmed, as every line is written: the save and the deletion find the month's rows by it.
TEST_P(SavingTest, AStudentNumberWithATrailingBlankIsSavedOverAndDeletedWhole) {
    db.Student(QStringLiteral("S9 "), QStringLiteral("張小強"));
    db.Enrol(QStringLiteral("C1"), QStringLiteral("S9 "), QStringLiteral("20080901"));
    f.Load();
    f.logic.roster.RowChanged(3);
    ASSERT_EQ(f.logic.state.txtSTUD_NO, QStringLiteral("S9"));
    const QString lines = QStringLiteral("select FEE_KIND from TFT08 where STUD_NO='S9'");
    const QString summary = QStringLiteral("select FEE_WAY,COLL_AMT from TFM05 where STUD_NO='S9'");
    f.SetLine(1, "A1", "1", "100");
    ASSERT_TRUE(f.saving.SaveStudentFees());
    f.SetLine(2, "B2", "1", "50");
    ASSERT_TRUE(f.saving.SaveStudentFees());
    EXPECT_EQ(db.Rows(lines), (QStringList{"A1", "B2"}));
    EXPECT_EQ(db.Rows(summary), QStringList{"1|150"});
    EXPECT_TRUE(f.logic.person.Texts().isEmpty())
        << f.logic.person.Texts().join(u' ').toStdString();

    f.logic.person.Answer(MsgAnswer::Yes);
    f.deletion.DeleteStudentFees();
    EXPECT_TRUE(db.Rows(lines).isEmpty());
    EXPECT_TRUE(db.Rows(summary).isEmpty());
}

// Texts a person may type that SQL or the wire could mistake for syntax.
TEST_P(SavingTest, RemarksRoundTripExactly) {
    const QString remark = QStringLiteral("O'Neil \\ -- ; {FN x} 收費");
    const QString lineRemark = QStringLiteral("a'b\\c--;{}名");
    f.Load();
    f.SetLine(1, "A1", "1", "100", "0", lineRemark);
    f.logic.state.txtREMK = remark;
    ASSERT_TRUE(f.saving.SaveStudentFees());
    f.logic.table.Clear();
    f.logic.feeLines.LoadFeeLines();
    EXPECT_EQ(f.logic.state.txtREMK, remark);
    EXPECT_EQ(f.logic.table.Cell(1, FeeLineTable::LineRemark), lineRemark);
}

TEST_P(SavingTest, WithoutAClassTheSaveWritesNothingYetEnds) {
    f.Stored("0001", "A1", "1", "100");
    f.Load();
    f.SetLine(1, "A1", "1", "900");
    f.logic.state.txtCLASS_NO.clear();
    const QStringList before = f.Dump();
    EXPECT_TRUE(f.saving.SaveStudentFees());
    EXPECT_EQ(f.Dump(), before);
    EXPECT_EQ(f.logic.state.Changed, 0);
    EXPECT_EQ(f.logic.panel.painted.last(), QStringLiteral("存檔完畢..."));
}

// ---- deleting ----

struct DeleteCase {
    const char* name;
    std::function<void(SavingFixture&)> prepare;  // after loading
    QString message;                              // the refusal; empty: deleted
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

const DeleteCase DeleteCases[] = {
    {"NoStudent", [](SavingFixture& f) { f.logic.state.txtSTUD_NO.clear(); },
     QStringLiteral("請先選擇要刪除之學生")},
    {"NoFeeMonth", [](SavingFixture& f) { f.logic.state.txtFEE_YM.clear(); },
     QStringLiteral("請先選擇要刪除之年月")},
    {"NoClassChosenThoughAKeyIsHeld", [](SavingFixture& f) { f.logic.state.cboCLASS.Choose(-1); },
     QStringLiteral("請先選擇要刪除之班級")},
    {"AnsweredNo", [](SavingFixture& f) { f.logic.person.Answer(MsgAnswer::No); },
     QStringLiteral("是否確定要刪除 \n 97/12 \n 的費用資料??")},
};

class DeleteCaseTest : public testing::TestWithParam<DeleteCase> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
        f.Stored("0001", "A1", "1", "100");
    }
    ScreenDatabase db;
    SavingFixture f{db, db.Db()};
};

TEST_P(DeleteCaseTest, StopsBeforeAnythingIsDeleted) {
    f.Load();
    GetParam().prepare(f);
    f.logic.person.Clear();
    const QStringList before = f.Dump();
    f.deletion.DeleteStudentFees();
    EXPECT_EQ(f.logic.person.Texts().last(), GetParam().message);
    EXPECT_EQ(f.Dump(), before);
}

INSTANTIATE_TEST_SUITE_P(Refusals, DeleteCaseTest, testing::ValuesIn(DeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

const QString PaymentsFirst = QStringLiteral(
    "已有入帳資料,\r\n\r\n請至[學生繳費程式]中,將<入帳費用>刪除,   \r\n\r\n方可刪除應收費用.");

// Payments are deleted first in the payment program: the screen never shows received 0 for a
// month whose payments stay.
TEST_P(SavingTest, AMonthWithPaymentsIsNotDeletedAndNothingIsAsked) {
    f.Stored("0001", "A1", "2", "50");
    db.Received("C1", "200812", "S1", "2", "50");
    f.Load();
    ASSERT_EQ(f.logic.state.txtPAY_AMT_TOT, QStringLiteral("50"));
    f.logic.person.Clear();
    const QStringList before = f.Dump();
    f.deletion.DeleteStudentFees();
    EXPECT_EQ(f.logic.person.Texts(), QStringList{PaymentsFirst});
    EXPECT_EQ(f.logic.person.Messages().first().title, QStringLiteral("檢查"));
    EXPECT_EQ(f.Dump(), before);
}

// What the save finds paid is what the screen shows as received, even where the summary rows
// no longer hold it.
TEST_P(SavingTest, PaymentsWithoutSummaryRowsAreShownAndRefuseSaveAndDeletion) {
    f.Stored("0001", "A1", "2", "50");
    db.Payment("C1", "200812", "S1", "2", "0001", "50");
    f.Load();
    EXPECT_EQ(f.logic.state.txtPAY_AMT_TOT, QStringLiteral("50"));
    EXPECT_EQ(f.logic.state.txtPAY_AMT2, QStringLiteral("50"));
    f.SetLine(1, "A1", "2", "80");
    f.logic.person.Clear();
    EXPECT_FALSE(f.saving.SaveStudentFees());
    f.deletion.DeleteStudentFees();
    EXPECT_EQ(f.logic.person.Texts(), (QStringList{Posted, PaymentsFirst}));
    EXPECT_EQ(f.Lines(), QStringList{"0001|A1|2|50|0|50||"});
}

TEST_P(SavingTest, DeletingShowsTheMonthAsItNowIsAndTypedLinesSaveAfterwards) {
    f.Stored("0001", "Z1", "1", "100");
    f.Stored("0002", "Z3", "2", "50");
    f.Stored("0003", "A1", "3", "70");
    f.Load();
    f.logic.state.Changed = 1;
    f.logic.person.Clear();
    f.deletion.DeleteStudentFees();

    EXPECT_EQ(f.logic.person.Messages().size(), 1);  // the question only
    EXPECT_EQ(f.logic.person.Messages().first().title, QStringLiteral("刪除資料"));
    EXPECT_EQ(f.Lines(), QStringList());
    EXPECT_EQ(f.Summary(), QStringList());
    EXPECT_EQ(f.Flags(), (QStringList{"C1|S1|N", "C1|S2|Y", "C2|S1|Y"}));
    EXPECT_EQ(f.logic.table.Cell(1, FeeLineTable::FeeKind), QString());
    EXPECT_EQ(f.logic.state.txtTOT12_AMT, QStringLiteral("0"));
    EXPECT_EQ(f.logic.state.Changed, 0);
    EXPECT_EQ(f.logic.status.Text(), QStringLiteral("刪除完畢..."));

    f.SetLine(1, "B2", "2", "300");
    EXPECT_TRUE(f.saving.SaveStudentFees());
    EXPECT_EQ(f.Lines(), QStringList{"0001|B2|2|300|0|300||"});
    EXPECT_EQ(f.logic.person.Messages().size(), 1);
}

TEST_P(SavingTest, DeletingWithoutAStoredZ1LeavesTheFlags) {
    f.Stored("0001", "A1", "1", "100");
    f.Load();
    f.deletion.DeleteStudentFees();  // the question answered Yes
    EXPECT_EQ(f.Lines(), QStringList());
    EXPECT_EQ(f.Flags(), UntouchedFlags);
}

INSTANTIATE_TEST_SUITE_P(Backends, SavingTest, testing::ValuesIn(SaveBackends()), BackendName);

// ---- failures at every statement leave the database as it was ----

// Fails the k-th call that reaches the database (query, statement or commit).
class FaultyGateway : public Gateway {
  public:
    explicit FaultyGateway(Gateway& inner) : inner_(inner) {}
    // The k-th call from now on fails.
    void FailAfter(int k) {
        armedAt_ = steps_;
        failAt_ = steps_ + k;
    }
    // Calls made since the failure was armed.
    int Made() const { return steps_ - armedAt_; }
    short ConnectionMode() const override { return inner_.ConnectionMode(); }
    void OpenResultSet(const SqlStatement& statement) override {
        Step();
        inner_.OpenResultSet(statement);
        SetResult(inner_.ResultSet()->FieldNames(), inner_.ResultSet()->Rows());
    }
    bool ExecuteStatement(const SqlStatement& statement) override {
        Step();
        return inner_.ExecuteStatement(statement);
    }
    void BeginTransaction() override { inner_.BeginTransaction(); }
    void BeginTurn(qint64 turn, std::chrono::milliseconds wait) override {
        inner_.BeginTurn(turn, wait);
    }
    void CommitTransaction() override {
        Step();
        inner_.CommitTransaction();
    }
    void RollbackTransaction() override { inner_.RollbackTransaction(); }
    void Close() override {}

  private:
    void Step() {
        if (++steps_ == failAt_) throw DbError(-2147217900, QStringLiteral("injected failure"));
    }
    Gateway& inner_;
    int steps_ = 0;
    int armedAt_ = 0;
    int failAt_ = -1;
};

std::vector<Backend> DirectSaveBackends() {
    return {{QStringLiteral("sqlite")}, {QStringLiteral("postgres")}};
}

class FaultTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
        SavingFixture f(db, db.Db());
        f.Stored("0001", "Z1", "1", "100");
        f.Stored("0002", "A1", "1", "300");
    }

    // Runs the work with its k-th database call failing, for k = 1, 2, ... until it completes
    // before reaching the failure; answers how many calls it made then. Calls after the
    // `committed`-th come after the work was committed: they find it done.
    int EveryFault(const std::function<void(SavingFixture&)>& work, int committed = INT_MAX) {
        for (int k = 1;; ++k) {
            SCOPED_TRACE(k);
            FaultyGateway faulty(db.Db());
            SavingFixture s(db, faulty);
            const QStringList before = s.Dump();
            s.Load();
            Edit(s);
            faulty.FailAfter(k);
            work(s);
            if (faulty.Made() < k) return faulty.Made();
            if (k > committed) {
                EXPECT_EQ(s.Lines(), QStringList());
                EXPECT_TRUE(s.logic.person.Texts().join(u'\n').contains(u"injected failure"));
                SavingFixture(db, db.Db()).Stored("0001", "Z1", "1", "100");
                SavingFixture(db, db.Db()).Stored("0002", "A1", "1", "300");
                continue;
            }
            EXPECT_EQ(s.Dump(), before);
            EXPECT_EQ(s.logic.state.Changed, 1);
            EXPECT_EQ(s.logic.status.Text(), QString());
            EXPECT_TRUE(s.logic.person.Texts().join(u'\n').contains(u"injected failure"));
            if (testing::Test::HasFailure()) return -1;
        }
    }
    static void Edit(SavingFixture& s) {
        s.ClearLine(2);  // the Z1 line goes (it is shown second, after A1)
        s.SetLine(1, "A1", "1", "3000", "-500");
        s.SetLine(3, "B2", "2", "1000");
        s.SetLine(4, "C3", "3", "400");
        s.SetLine(5, "Z3", "3", "200");
        s.logic.person.Clear();
    }

    ScreenDatabase db{GetParam()};
};

TEST_P(FaultTest, ASaveFailingAnywhereLeavesTheDatabaseAsItWas) {
    const int calls = EveryFault([](SavingFixture& s) { s.saving.SaveStudentFees(); });
    // The month's 3 reads, 4 reads for the writes, flag reset, delete, 4 inserts, 3 x 3 summary
    // writes, the month's 3 reads back, the commit.
    EXPECT_EQ(calls, 26);
}

TEST_P(FaultTest, ADeletionFailingAnywhereLeavesTheDatabaseAsItWas) {
    // The month's 3 reads, the count, flag reset, two deletes, the month's 3 reads back, the
    // commit; then the screen reads the month again (its 3 reads, the fee lines and the lines
    // of unlisted fee kinds).
    const int calls = EveryFault(
        [](SavingFixture& s) {
            s.logic.person.Answer(MsgAnswer::Yes);
            s.deletion.DeleteStudentFees();
        },
        11);
    EXPECT_EQ(calls, 16);
}

INSTANTIATE_TEST_SUITE_P(Backends, FaultTest, testing::ValuesIn(DirectSaveBackends()), BackendName);

// ---- the remote mode: all or nothing through the service, or as far as an older one gets ----

// A line remark longer than REMK2 holds: PostgreSQL refuses the line's insert, after the
// delete of the stored lines.
class RemoteSaveTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
        SavingFixture(db, db.Db()).Stored("0001", "A1", "1", "100");
    }
    static void Edit(SavingFixture& f) {
        f.Load();
        f.SetLine(1, "A1", "1", "200");
        f.SetLine(2, "B2", "2", "300", "0", QString(41, u'x'));
        f.logic.person.Clear();
    }
    ScreenDatabase db{Backend{QStringLiteral("remote_postgres"), true}};
};

TEST_F(RemoteSaveTest, AStatementFailingOnTheServiceLeavesTheMonthAsItWas) {
    SavingFixture f(db, db.Db());
    Edit(f);
    const QStringList before = f.Dump();
    EXPECT_FALSE(f.saving.SaveStudentFees());
    EXPECT_EQ(f.Dump(), before);
    EXPECT_EQ(f.logic.state.Changed, 1);
    ASSERT_EQ(f.logic.person.Messages().size(), 1);
    EXPECT_EQ(f.logic.person.Messages().first().title, QStringLiteral("SQL 問題"));
    // The line delete, the first line's insert, the second line's.
    EXPECT_TRUE(f.logic.person.Texts().first().contains(u"statement 3: "))
        << f.logic.person.Texts().first().replace(u'\r', u'/').toStdString();
}

TEST_F(RemoteSaveTest, AnOlderServiceIsRefusedTheSaveAndNothingIsWritten) {
    ServiceRelay older{QUrl(db.Database().ConnectionText()), ServiceRelay::Calls::WithoutBatch};
    ScriptedDialogs gatewayMessages;
    const auto gateway =
        OpenRemoteGateway(older.Address(), db.Database().AppDir(), gatewayMessages);
    SavingFixture f(db, *gateway);
    Edit(f);
    const QStringList before = f.Dump();
    EXPECT_FALSE(f.saving.SaveStudentFees());
    EXPECT_EQ(f.Dump(), before);
    EXPECT_TRUE(gatewayMessages.Messages().isEmpty());
    ASSERT_EQ(f.logic.person.Messages().size(), 1);
    EXPECT_TRUE(f.logic.person.Texts().first().contains(u"本次沒有寫入任何資料"))
        << f.logic.person.Texts().first().toStdString();
    EXPECT_EQ(f.logic.state.Changed, 1);
}

// Only where the installation says it accepts non-atomic saves.
TEST_F(RemoteSaveTest, AnOlderServiceStopsAtTheFailingStatementAndSaysSo) {
    ServiceRelay older{QUrl(db.Database().ConnectionText()), ServiceRelay::Calls::WithoutBatch};
    QFile accepts(QDir(db.Database().AppDir()).filePath(NonAtomicSaveFileName));
    ASSERT_TRUE(accepts.open(QIODevice::WriteOnly));
    accepts.close();
    ScriptedDialogs gatewayMessages;
    const auto gateway =
        OpenRemoteGateway(older.Address(), db.Database().AppDir(), gatewayMessages);
    SavingFixture f(db, *gateway);
    Edit(f);
    EXPECT_FALSE(f.saving.SaveStudentFees());
    EXPECT_EQ(f.Lines(), QStringList{"0001|A1|1|200|0|200||"}) << "written up to the failure";
    EXPECT_EQ(gatewayMessages.Texts().first(), QStringLiteral("執行失敗！"));
    EXPECT_EQ(
        f.logic.person.Texts(),
        QStringList{"存檔未完成：只寫入了一部分資料。\r\n畫面上的費用仍未存檔，請再存檔一次。"});
    EXPECT_EQ(f.logic.state.Changed, 1);
}

// ---- two programs saving the same student month at once ----

class RaceTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
    }
    ScreenDatabase db{GetParam()};
};

// The question a save refused for the month's change asks.
bool AsksToReadAgain(const QString& text) {
    return text.startsWith(u"此學生本月的費用資料在畫面讀取之後已被他人變更");
}

// A contender saving its own lines until one save is stored: each refusal for a month changed
// by the other reads the month again (the person answers Yes) and tries again. Answers the
// refusals; a message of any other kind fails the test.
int SaveUntilStored(SavingFixture& f, const QStringList& kinds, int amount) {
    for (int refusals = 0; refusals < 50; ++refusals) {
        for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) f.ClearLine(row);
        for (int line = 0; line < kinds.size(); ++line)
            f.SetLine(line + 1, kinds.at(line), QString::number(line % 3 + 1),
                      QString::number(amount));
        f.logic.person.Clear();
        if (f.saving.SaveStudentFees()) return refusals;
        const QStringList told = f.logic.person.Texts();
        if (told.size() != 1 || !AsksToReadAgain(told.first())) {
            ADD_FAILURE() << told.join(u'\n').toStdString();
            return refusals;
        }
    }
    ADD_FAILURE() << "never stored";
    return 0;
}

// The stored lines' kinds, and whether the summary rows are exactly the lines' sums.
QStringList StoredKinds(SavingFixture& look) {
    const QStringList lines = look.Lines();
    QStringList stored, sums;
    for (const QString& line : lines) {
        stored.append(line.section(u'|', 1, 1));
        sums.append(
            line.section(u'|', 2, 2) + u'|' + line.section(u'|', 5, 5) +
            (line.section(u'|', 1, 1) == u"Z3" ? QStringLiteral("|Z3") : QStringLiteral("|clerk")));
    }
    sums.sort();
    QStringList summary;
    for (const QString& row : look.Summary())
        summary.append(row.section(u'|', 0, 1) + u'|' + row.section(u'|', 5, 5));
    EXPECT_EQ(summary, sums) << lines.join(u' ').toStdString();
    return stored;
}

// Each contender has its own connection and screen, and saves its own lines round after round,
// both at once. A save never overwrites what the other stored after it was loaded: the later
// one is refused until it has read the month again. After every round the month holds exactly
// one contender's whole save.
TEST_P(RaceTest, EveryRoundEndsWithOneWholeSave) {
    constexpr int Rounds = 15;
    const QStringList kinds[] = {{"A1", "B2", "C3"}, {"Z3", "A1"}};
    std::barrier round(3);
    std::atomic<int> refusals = 0;
    auto contender = [&](int who) {
        DirectGateway own(db.Database().ConnectionText(), db.Database().AppDir());
        SavingFixture f(db, own);
        f.Load();
        round.arrive_and_wait();  // both loaded the same empty month before either saves
        for (int r = 1; r <= Rounds; ++r) {
            refusals += SaveUntilStored(f, kinds[who], 100 * r + who);
            round.arrive_and_wait();  // saved
            round.arrive_and_wait();  // looked at
        }
    };
    std::thread first(contender, 0);
    std::thread second(contender, 1);
    SavingFixture look(db, db.Db());
    round.arrive_and_wait();
    for (int r = 1; r <= Rounds; ++r) {
        round.arrive_and_wait();
        const QStringList stored = StoredKinds(look);
        EXPECT_TRUE(stored == kinds[0] || stored == kinds[1]) << "round " << r;
        round.arrive_and_wait();
    }
    first.join();
    second.join();
    // Each round one of the two saves over a month the other wrote after its load.
    EXPECT_GE(refusals, Rounds);
}

// Tries the student month's turn from another program whenever the person is asked something.
class TurnProbingDialogs : public ScriptedDialogs {
  public:
    explicit TurnProbingDialogs(TestDatabase& database) : database_(database) {}
    MsgAnswer Show(const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override {
        try {
            DirectGateway other(database_.ConnectionText(), database_.AppDir());
            StudentMonthTransaction tx(other, "01", "C1", "200812", "S1",
                                       std::chrono::milliseconds(100));
        } catch (const DbError&) {
            ++heldWhileAsking;
        }
        return ScriptedDialogs::Show(text, title, icon, buttons);
    }
    int heldWhileAsking = 0;

  private:
    TestDatabase& database_;
};

TEST_P(RaceTest, NoMessageIsShownWhileTheTurnIsHeld) {
    SavingFixture f(db, db.Db());
    f.Stored("0001", "A1", "1", "100");
    f.Load();
    f.SetLine(1, "A1", "1", "200");
    db.Payment("C1", "200812", "S1", "1", "0001", "100");
    TurnProbingDialogs person(db.Database());
    ScreenContext context{db.Db(), QStringLiteral("01"), person, f.logic.status, f.logic.state};
    FeeSaving saving(context, f.logic.table, f.logic.feeLines, f.logic.roster, "clerk");
    EXPECT_FALSE(saving.SaveStudentFees());
    EXPECT_EQ(person.Texts(), QStringList{Posted});
    EXPECT_EQ(person.heldWhileAsking, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, RaceTest, testing::ValuesIn(DirectSaveBackends()), BackendName);

}  // namespace
