/*
 * Drives the real payment window frmTF40120 over a seeded sqlite database and reads the result
 * from its widgets, found by object name. SetUp prepares the class, the start-up and the window; a
 * test then calls Load with a student number or an empty one, shows the window, and types, clicks
 * or calls QueryStudent. Messages and confirmations go through `person`. The fixed clock decides
 * which month counts as the current one and which payment date is proposed.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "SuiteDatabase.h"
#include "frmTF40120.h"

namespace {

// Makes December 2026, shown as 115/12, the current month and 115/12/22 the proposed payment date.
const QDateTime Now(QDate(2026, 12, 22), QTime(9, 30, 0));

// The real window, offscreen, on a class of two students in December.
class PaymentWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(database.Database());
        database.AllowDemoUser();
        database.Class("C1", "美語班", "115", "20260101", "");
        // Both students are enrolled but the loop below gives receivables to S2 alone, which
        // leaves S1 as the student with an empty grid.
        for (const char* student : {"S1", "S2"}) {
            database.Student(student, QStringLiteral("學生") + student);
            database.Enrol("C1", student, "20260105");
        }
        // January is there to be the wrong choice: it is listed first, so a window that simply
        // took the top row would fail.
        for (const char* month : {"202612", "202701"})
            database.Database().Exec(
                QStringLiteral("INSERT INTO TFM05 (BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,COLL_AMT,"
                               "PAY_AMT,MODIFY_ID) VALUES ('01','C1','%1','2','S2',4500,0,'demo')")
                    .arg(month));
        // Has to succeed before the window is built from database.Run(); a failure ends SetUp here
        // and leaves `window` empty.
        ASSERT_TRUE(database.StartUp("TF40120"));
        window = std::make_unique<frmTF40120>(database.Run(), person, [] { return Now; });
    }
    template <class Control>
    Control* Find(const char* name) {
        // Gives null unless a child of this type bears exactly this object name, so renaming a
        // widget in the window means renaming it in these tests.
        return window->findChild<Control*>(QString::fromLatin1(name));
    }
    // Row 0 is January, listed first as the latest month; row 1 is this month.
    static constexpr int December = 1;
    // Reads the display text from the grid's model, so amounts come back formatted, such as
    // "4,500".
    QString Cell(const char* grid, int row, int column) {
        QTableView* view = Find<QTableView>(grid);
        return view->model()->index(row, column).data().toString();
    }

    // Members are destroyed in reverse order: the window goes first, while the database and the
    // dialogs it works with still exist.
    SuiteDatabase database{Backend{QStringLiteral("sqlite")}};
    ScriptedDialogs person;
    std::unique_ptr<frmTF40120> window;
};

// The way chosen is this month's, not the later month's listed above it.
TEST_F(PaymentWindowTest, TheStudentOfTheCommandLineIsShownWithItsOpenAmountProposed) {
    window->Load("S2");
    window->show();
    EXPECT_EQ(Find<QLineEdit>("txtNAME_CHI")->text(), QStringLiteral("學生S2"));
    EXPECT_EQ(Find<QTableView>("grdRECEIVABLE")->currentIndex().row(), December);
    EXPECT_EQ(Cell("grdRECEIVABLE", December, 0), QStringLiteral("115/12"));
    EXPECT_EQ(Cell("grdRECEIVABLE", December, 5), QStringLiteral("4,500"));
    // The proposal is the open amount of the chosen way: 4,500 receivable less 0 paid.
    EXPECT_EQ(Find<QLineEdit>("txtPAY_AMT")->text(), QStringLiteral("4,500"));
    EXPECT_EQ(Find<QLineEdit>("txtPAY_DATE")->text(), QStringLiteral("115/12/22"));
}

TEST_F(PaymentWindowTest, PostingThroughTheWindowShowsThePaymentAndWhatIsStillOpen) {
    window->Load("S2");
    window->show();
    Find<QLineEdit>("txtPAY_AMT")->setText(QStringLiteral("4,000"));
    Find<QPushButton>("cmdPOST")->click();
    EXPECT_TRUE(person.Messages().isEmpty());
    // Columns 4 and 5 are the paid and the open amount: 4,000 of 4,500 leaves 500, which is also
    // the next amount proposed.
    EXPECT_EQ(Cell("grdRECEIVABLE", December, 4), QStringLiteral("4,000"));
    EXPECT_EQ(Cell("grdRECEIVABLE", December, 5), QStringLiteral("500"));
    EXPECT_EQ(Cell("grdPAYMENT", 0, 0), QStringLiteral("0001"));
    EXPECT_EQ(Cell("grdPAYMENT", 0, 3), QStringLiteral("demo"));
    EXPECT_EQ(Find<QLineEdit>("txtPAY_AMT")->text(), QStringLiteral("500"));
    EXPECT_EQ(Find<QLabel>("stbStatus_Panel1")->text(), QStringLiteral("入帳完畢..."));

    // A refused amount stays in its box for the clerk to correct.
    Find<QLineEdit>("txtPAY_AMT")->setText(QStringLiteral("600"));
    // 600 is more than the 500 still open, so the posting is refused with one message.
    Find<QPushButton>("cmdPOST")->click();
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_EQ(Find<QLineEdit>("txtPAY_AMT")->text(), QStringLiteral("600"));

    person.Answer(MsgAnswer::Yes);
    // The test picks no row in the payment grid; the payment just posted is the one deleted, which
    // opens the full 4,500 again.
    Find<QPushButton>("cmdDELETE")->click();
    EXPECT_EQ(Cell("grdRECEIVABLE", December, 5), QStringLiteral("4,500"));
    EXPECT_EQ(Find<QTableView>("grdPAYMENT")->model()->rowCount(), 0);
}

TEST_F(PaymentWindowTest, StudentTypedOrUnknown) {
    window->Load(QString());
    window->show();
    // Opening without a student is a normal start and must not be reported as an unknown student.
    EXPECT_TRUE(person.Messages().isEmpty());
    Find<QLineEdit>("txtSTUD_NO")->setText(QStringLiteral("S9"));
    window->QueryStudent();
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_EQ(person.Messages()[0].text, QStringLiteral("查無此學生：S9"));
    Find<QLineEdit>("txtSTUD_NO")->setText(QStringLiteral("S1"));
    window->QueryStudent();
    EXPECT_EQ(Find<QLineEdit>("txtNAME_CHI")->text(), QStringLiteral("學生S1"));
    // S1 exists but has no TFM05 rows: an empty grid, not an error.
    EXPECT_EQ(Find<QTableView>("grdRECEIVABLE")->model()->rowCount(), 0);
}

// A number typed over a student picked from the roster: the roster shows no other student.
TEST_F(PaymentWindowTest, TypingANumberLeavesNoOtherStudentPickedInTheRoster) {
    window->Load(QString());
    window->show();
    QComboBox* roster = Find<QComboBox>("cboSTUDENT");
    // Entry 0 is the placeholder, so the first student is entry 1.
    ASSERT_EQ(roster->itemText(1), QStringLiteral("S1 學生S1"));
    roster->setCurrentIndex(1);
    // Qt emits activated() for a choice by the user and not for setCurrentIndex(), so the test
    // sends it itself.
    emit roster->activated(1);
    EXPECT_EQ(Find<QLineEdit>("txtNAME_CHI")->text(), QStringLiteral("學生S1"));
    Find<QLineEdit>("txtSTUD_NO")->setText(QStringLiteral("S2"));
    window->QueryStudent();
    EXPECT_EQ(Find<QLineEdit>("txtNAME_CHI")->text(), QStringLiteral("學生S2"));
    EXPECT_EQ(roster->currentText(), QStringLiteral("（選擇學生）"));
}

}  // namespace
