#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <ostream>
#include <tuple>

#include "ScreenLogic.h"

// Failure output shows texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// The screen's logic with saving and deleting, over one branch whose class C1 has the students
// S1 and S2 in the fee month 97/12 (200812), and the fee kinds A1, B2, C3, Z1 and Z3.
class SavingFixture {
  public:
    static QDateTime Now() { return {QDate(2008, 12, 15), QTime(9, 8, 7)}; }

    explicit SavingFixture(ScreenDatabase& db, Gateway& gateway)
        : db_(db), logic(gateway, QStringLiteral("clerk"), &Now) {
        logic.selection.SetSavePrompt(&saving);
        logic.roster.SetSavePrompt(&saving);
    }

    // The rows the class, students, fee kinds and processing flags need.
    static void Seed(ScreenDatabase& db);

    void Stored(const QString& seq, const QString& kind, const QString& way, const QString& amount,
                const QString& discount = QStringLiteral("0"), const QString& remark = {},
                const QString& lineRemark = {});
    void Load() { logic.ChooseClass(QStringLiteral("97/12"), QStringLiteral("C1")); }
    // A line as the person leaves it in the grid.
    void SetLine(int row, const QString& kind, const QString& way, const QString& amount,
                 const QString& discount = QStringLiteral("0"), const QString& lineRemark = {});
    void ClearLine(int row);

    // S1's rows of the month: fee lines, summary rows (sorted) and every processing flag.
    QStringList Lines();
    QStringList Summary();
    QStringList Flags();
    // Everything the save and the deletion may touch, for before-and-after comparisons.
    QStringList Dump();

    ScreenDatabase& db_;
    ScreenLogic logic;
    FeeSaving& saving = logic.saving;
    FeeDeletion& deletion = logic.deletion;
};

// A table of cases, each on a backend, over the seeded branch of the saving fixture.
template <typename Case>
class SeededTest : public testing::TestWithParam<std::tuple<Backend, Case>> {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        BeforeSeeding();
        SavingFixture::Seed(db);
    }
    // What the database needs before its rows come.
    virtual void BeforeSeeding() {}
    const Case& TheCase() const { return std::get<1>(this->GetParam()); }

    ScreenDatabase db{std::get<0>(this->GetParam())};
    SavingFixture f{db, db.Db()};
};
