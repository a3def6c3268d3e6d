#include <gtest/gtest.h>

#include <functional>

#include "SavingFixture.h"
#include "data/DbError.h"

// The screen and the stored student month never disagree: a line the screen does not show is
// never saved over, a code is stored so that it is found again, and a failing look-up leaves
// the line whole. Each table runs on SQLite and PostgreSQL, directly and through the service.

namespace {

std::vector<Backend> Backends() {
    return {{QStringLiteral("sqlite")},
            {QStringLiteral("postgres")},
            {QStringLiteral("remote_sqlite"), true},
            {QStringLiteral("remote_postgres"), true}};
}

template <typename Case>
std::string CaseName(const testing::TestParamInfo<std::tuple<Backend, Case>>& info) {
    return std::get<0>(info.param).name.toStdString() + '_' + std::get<1>(info.param).name;
}

// Table columns 2 to 8 of a line, joined by "|".
QString LineText(const FeeLineTable& table, int row) {
    QStringList cells;
    for (int column = FeeLineTable::FeeKind; column <= FeeLineTable::LineRemark; ++column)
        cells.append(table.Cell(row, column));
    return cells.join(u'|');
}

// ---- stored lines the screen does not show ----

// "K01" to "Kn".
QStringList KCodes(int n) {
    QStringList codes;
    for (int k = 1; k <= n; ++k)
        codes.append(QStringLiteral("K%1").arg(k, 2, 10, QLatin1Char('0')));
    return codes;
}

struct UnshownCase {
    const char* name;
    std::function<void(SavingFixture&)> stored;
    QStringList shown;     // the fee kinds on screen, line by line
    QStringList told;      // what the notice on loading names
    QString refusal = {};  // the save's whole refusal, when checked word for word
};

void PrintTo(const UnshownCase& c, std::ostream* out) {
    *out << c.name;
}

const UnshownCase UnshownCases[] = {
    {"AnUnlistedKind",
     [](SavingFixture& f) {
         f.Stored("0001", "A1", "1", "1000");
         f.Stored("0002", "X9", "1", "700");
     },
     {"A1"},
     {"1 筆", "（X9）"},
     QStringLiteral(
         "此學生本月有 1 筆費用資料的費用項目（X9）不在本分校的費用項目中，畫面沒有顯示，"
         "存檔會覆蓋這些資料，本月費用不能在此畫面存檔。\r"
         "請先在費用項目資料中建立這些費用項目，再重新選擇此學生。")},
    {"KindsNamedOnceEach",
     [](SavingFixture& f) {
         f.Stored("0001", "X9", "1", "700");
         f.Stored("0002", "Q1", "2", "300");
         f.Stored("0003", "X9", "3", "100");
     },
     {},
     {"3 筆", "（Q1、X9）"}},
    {"AKindOfAnotherBranchOnly",
     [](SavingFixture& f) {
         f.db_.FeeKind("K7", "他校", "02");
         f.Stored("0001", "K7", "1", "500");
         f.Stored("0002", "B2", "2", "200");
     },
     {"B2"},
     {"1 筆", "（K7）"}},
    {"UnlistedKindsAndMoreLinesThanTheGrid",
     [](SavingFixture& f) {
         const QStringList kinds = KCodes(31);
         for (int n = 1; n <= kinds.size(); ++n) {
             f.db_.FeeKind(kinds.at(n - 1), kinds.at(n - 1));
             f.Stored(QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), kinds.at(n - 1), "1",
                      "10");
         }
         f.Stored("0032", "X9", "1", "700");
     },
     KCodes(30),
     {"共有 32 筆", "只顯示前 30 筆", "1 筆費用資料的費用項目（X9）"}},
};

class UnshownTest : public SeededTest<UnshownCase> {};

// The person is told once, by count and fee kind, and the save deletes nothing unseen: the
// lines, and the summary rows summed from them, stay as stored.
TEST_P(UnshownTest, IsToldOnceAndNeverSavedOver) {
    const UnshownCase& c = TheCase();
    c.stored(f);
    const QStringList before = f.Dump();
    f.Load();  // the roster's row change and the class choice both load the month

    ASSERT_EQ(f.logic.person.Messages().size(), 1)
        << f.logic.person.Texts().join(u'\n').toStdString();
    for (const QString& named : c.told)
        EXPECT_TRUE(f.logic.person.Texts().first().contains(named))
            << f.logic.person.Texts().first().toStdString();
    QStringList shown;
    for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row)
        if (f.logic.table.InUse(row)) shown.append(f.logic.table.Cell(row, FeeLineTable::FeeKind));
    EXPECT_EQ(shown, c.shown);

    f.SetLine(1, "C3", "1", "900");
    f.logic.person.Clear();
    EXPECT_FALSE(f.saving.SaveStudentFees());
    ASSERT_EQ(f.logic.person.Messages().size(), 1);
    if (!c.refusal.isEmpty()) {
        EXPECT_EQ(f.logic.person.Texts().first(), c.refusal);
    }
    EXPECT_EQ(f.logic.person.Messages().first().title, QStringLiteral("檢查"));
    EXPECT_EQ(f.Dump(), before);
    EXPECT_EQ(f.logic.state.Changed, 1);
}

INSTANTIATE_TEST_SUITE_P(Months, UnshownTest,
                         testing::Combine(testing::ValuesIn(Backends()),
                                          testing::ValuesIn(UnshownCases)),
                         CaseName<UnshownCase>);

// ---- a refused month read again ----

struct ReadAgainCase {
    const char* name;
    std::function<void(SavingFixture&)> change;  // after the refusal
};

void PrintTo(const ReadAgainCase& c, std::ostream* out) {
    *out << c.name;
}

const ReadAgainCase ReadAgainCases[] = {
    {"DeletedOnTheScreen",
     [](SavingFixture& f) {
         f.logic.person.Answer(MsgAnswer::Yes);
         f.deletion.DeleteStudentFees();
     }},
    {"ItsKindListedAndTheMonthLoadedAgain",
     [](SavingFixture& f) {
         f.db_.FeeKind("X9", "補收");
         f.logic.person.Answer(MsgAnswer::No);  // to the save question
         f.Load();
     }},
    {"ItsLineDeletedElsewhereAndTheMonthLoadedAgain",
     [](SavingFixture& f) {
         f.db_.Database().Exec(QStringLiteral("DELETE FROM TFT08 WHERE FEE_KIND = 'X9'"));
         f.logic.person.Answer(MsgAnswer::No);
         f.Load();
     }},
};

class ReadAgainTest : public SeededTest<ReadAgainCase> {};

// A month once refused is judged as it is now: once nothing stored is left unshown, what the
// screen shows is saved.
TEST_P(ReadAgainTest, IsSavedOnceNothingIsLeftUnshown) {
    f.Stored("0001", "A1", "1", "1000");
    f.Stored("0002", "X9", "1", "700");
    f.Load();
    f.SetLine(3, "B2", "2", "200");
    ASSERT_FALSE(f.saving.SaveStudentFees());

    TheCase().change(f);
    f.SetLine(3, "B2", "2", "200");
    f.logic.person.Clear();
    EXPECT_TRUE(f.saving.SaveStudentFees()) << f.logic.person.Texts().join(u'\n').toStdString();
    QStringList kinds;
    for (const QString& line : f.Lines()) kinds.append(line.section(u'|', 1, 1));
    QStringList shown;
    for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row)
        if (f.logic.table.InUse(row)) shown.append(f.logic.table.Cell(row, FeeLineTable::FeeKind));
    shown.sort();
    kinds.sort();
    EXPECT_EQ(kinds, shown);
}

INSTANTIATE_TEST_SUITE_P(Months, ReadAgainTest,
                         testing::Combine(testing::ValuesIn(Backends()),
                                          testing::ValuesIn(ReadAgainCases)),
                         CaseName<ReadAgainCase>);

// ---- codes on a database that compares them exactly ----

struct CodeCase {
    const char* name;
    std::function<void(SavingFixture&)> fill;  // line 1, as the person fills it
    QString stored;                            // FEE_KIND of the stored line; empty: refused
};

void PrintTo(const CodeCase& c, std::ostream* out) {
    *out << c.name;
}

int ListRow(const PickerModel& model, const QString& code) {
    const QList<PickerEntry> entries = model.Entries();
    for (int row = 0; row < entries.size(); ++row)
        if (entries.at(row).code == code) return row;
    return -1;
}

const CodeCase CodeCases[] = {
    {"TypedInLowerCase", [](SavingFixture& f) { f.logic.acceptance.Accept(1, 1, "b2"); }, "B2"},
    {"TypedAsHeld", [](SavingFixture& f) { f.logic.acceptance.Accept(1, 1, "B2"); }, "B2"},
    {"PickedAHeldLowerCaseCode",
     [](SavingFixture& f) {
         f.logic.picker.Open(1, 1, QString());
         f.logic.picker.Choose(ListRow(f.logic.pickerModel, "b7"), 1);
     },
     "b7"},
    // The look-up asks for the code in capitals, which such a database does not hold.
    {"TypedAHeldLowerCaseCode", [](SavingFixture& f) { f.logic.acceptance.Accept(1, 1, "b7"); },
     ""},
};

class ExactCodeTest : public SeededTest<CodeCase> {
  protected:
    void BeforeSeeding() override {
        db.Database().CompareFeeKindsExactly();
        db.FeeKind("b7", "小寫", "01", "3", "70");
    }
};

// A code is stored as the branch's fee kinds hold it, so the line is shown again when the
// month is read again, and the next save keeps it.
TEST_P(ExactCodeTest, IsStoredSoThatItIsFoundAgain) {
    const CodeCase& c = TheCase();
    f.Load();
    c.fill(f);
    f.logic.person.Clear();
    const bool saved = f.saving.SaveStudentFees();
    if (c.stored.isEmpty()) {
        EXPECT_EQ(f.logic.table.Cell(1, FeeLineTable::FeeName), QStringLiteral("費用項目錯誤!!!"));
        EXPECT_FALSE(saved);
        EXPECT_EQ(f.Lines(), QStringList());
        return;
    }
    ASSERT_TRUE(saved) << f.logic.person.Texts().join(u'\n').toStdString();
    EXPECT_EQ(db.Rows("select FEE_KIND from TFT08"), QStringList{c.stored});
    const QString shown = LineText(f.logic.table, 1).section(u'|', 0, 3);  // code to amount

    f.Load();
    EXPECT_EQ(LineText(f.logic.table, 1).section(u'|', 0, 3), shown);
    EXPECT_FALSE(f.logic.state.UnshownLines.has_value());
    f.logic.state.Changed = 1;
    ASSERT_TRUE(f.saving.SaveStudentFees());
    EXPECT_EQ(db.Rows("select FEE_KIND from TFT08"), QStringList{c.stored});
}

INSTANTIATE_TEST_SUITE_P(Codes, ExactCodeTest,
                         testing::Combine(testing::ValuesIn(Backends()),
                                          testing::ValuesIn(CodeCases)),
                         CaseName<CodeCase>);

// ---- a look-up that fails ----

struct FailureCase {
    const char* name;
    std::function<void(SavingFixture&)> before;  // runs while the database answers
    const char* failing;                         // what the failing statement contains
    std::function<void(SavingFixture&)> action;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

const FailureCase FailureCases[] = {
    {"TypedCode", [](SavingFixture&) {}, "FEE_KIND='B2'",
     [](SavingFixture& f) { f.logic.acceptance.Accept(1, 1, "b2"); }},
    {"PickerListAfterAPrefix", [](SavingFixture&) {}, "LIKE",
     [](SavingFixture& f) { f.logic.picker.Open(1, 1, "B"); }},
    {"PickerListOfAllKinds", [](SavingFixture&) {}, "SUBSTRING",
     [](SavingFixture& f) { f.logic.picker.Open(1, 1, QString()); }},
    {"PickedCodeAfterAPrefix", [](SavingFixture& f) { f.logic.picker.Open(1, 1, "B"); },
     "FEE_KIND='B2'",
     [](SavingFixture& f) { f.logic.picker.Choose(ListRow(f.logic.pickerModel, "B2"), 1); }},
    {"PickedCode", [](SavingFixture& f) { f.logic.picker.Open(1, 1, QString()); }, "FEE_KIND='B2'",
     [](SavingFixture& f) { f.logic.picker.Choose(ListRow(f.logic.pickerModel, "B2"), 1); }},
    {"CodeTypedBeforeThePickerClosedWithoutAChoice",
     [](SavingFixture& f) { f.logic.picker.Open(1, 1, "B2"); }, "FEE_KIND='B2'",
     [](SavingFixture& f) { f.logic.picker.Dismiss(); }},
};

class LookupFailureTest : public SeededTest<FailureCase> {
  protected:
    void BeforeSeeding() override { f.Stored("0001", "A1", "1", "12000", "-500", "", "備"); }
};

// The line stays the old one, whole, and is what a save then stores: never the new code with
// the old line's way and amount.
TEST_P(LookupFailureTest, LeavesTheLineWhole) {
    const FailureCase& c = TheCase();
    f.Load();
    const QString before = LineText(f.logic.table, 1);
    const QStringList stored = f.Lines();
    c.before(f);
    db.Db().failOn = QString::fromLatin1(c.failing);

    EXPECT_THROW(c.action(f), DbError);

    db.Db().failOn.clear();
    EXPECT_EQ(LineText(f.logic.table, 1), before);
    EXPECT_EQ(f.logic.state.Changed, 0);
    f.logic.state.Changed = 1;
    ASSERT_TRUE(f.saving.SaveStudentFees());
    EXPECT_EQ(f.Lines(), stored);
}

// A reading of the month that fails part-way (its fee lines, after the snapshot) leaves the
// grid empty: a save then must not store that empty grid over the lines the person never saw.
class ReadingFailureTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
        f.Stored("0001", "A1", "1", "12000", "-500", "", "備");
    }
    ScreenDatabase db{GetParam()};
    SavingFixture f{db, db.Db()};
};

TEST_P(ReadingFailureTest, ASaveAfterItOverwritesNothing) {
    f.Load();
    const QStringList stored = f.Lines();
    db.Db().failOn = QStringLiteral("TFC05");
    EXPECT_THROW(f.logic.feeLines.LoadFeeLines(), DbError);
    db.Db().failOn.clear();
    EXPECT_FALSE(f.logic.table.InUse(1));
    f.logic.state.Changed = 1;
    f.logic.person.Answer(MsgAnswer::No);  // not read again
    EXPECT_FALSE(f.saving.SaveStudentFees());
    EXPECT_EQ(f.Lines(), stored);
    EXPECT_EQ(f.logic.state.Changed, 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReadingFailureTest, testing::ValuesIn(Backends()), BackendName);

INSTANTIATE_TEST_SUITE_P(Lookups, LookupFailureTest,
                         testing::Combine(testing::ValuesIn(Backends()),
                                          testing::ValuesIn(FailureCases)),
                         CaseName<FailureCase>);

}  // namespace
