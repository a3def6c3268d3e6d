/*
 * Drives the real window through its own widgets and actions to check saving, deleting and the
 * question asked before edited fee lines are left. SetUp seeds the database, opens the window at a
 * fixed date and chooses class C1, so each test starts with S1 on screen and one stored line.
 * Tests then edit, trigger an action and compare three things: the stored rows, the window's state
 * and the messages caught by the scripted dialogs. Answers have to be scripted before the action
 * that asks for them. Tests that type into grid cells also need the window shown and active.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "FeeGridView.h"
#include "LimitedTextEdit.h"
#include "SavingFixture.h"
#include "frmTF40110.h"
#include "startup/RunContext.h"

namespace {

const QString Question = QStringLiteral("是否變更儲存??");
const QString Edited = QStringLiteral("新備註");

// How the person leaves the fee lines of the student on screen.
enum class Leave { OtherClass, OtherMonth, OtherStudent };
// What the person answers to the save question.
// Cancel is also what Escape and the box's close button answer.
enum class Answer { Yes, No, YesButTheSaveIsRefused, Cancel };

struct PromptCase {
    const char* name;
    Leave leave;
    Answer answer;
};

// Lets a failing case be reported by its name instead of by the bytes of the struct.
void PrintTo(const PromptCase& c, std::ostream* out) {
    *out << c.name;
}

// The real window over the saving fixture's branch, on 2008-12-20 (fee month 97/12), with a
// second class C2 that S1 also attends.
class SaveWindowTest : public testing::Test {
  protected:
    // The rows must be there before Load and the choice of a class, which read them. The single
    // line of S1 carries the old remark, so a test can tell a stored edit from an untouched row.
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        SavingFixture::Seed(db);
        db.Class(QStringLiteral("C2"), QStringLiteral("乙班"), QStringLiteral("97"),
                 QStringLiteral("20080801"), QString());
        db.Enrol(QStringLiteral("C2"), QStringLiteral("S1"), QStringLiteral("20080901"));
        db.Line(QStringLiteral("C1"), QStringLiteral("200812"), QStringLiteral("S1"),
                QStringLiteral("0001"), QStringLiteral("A1"), QStringLiteral("1"),
                QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("1000"),
                QStringLiteral("舊備註"));
        run.BranchCode = QStringLiteral("01");
        run.UserId = QStringLiteral("clerk");
        run.Connection = db.ForwardingGateway();
        // The date is passed in as a function, which keeps the fee month at 97/12 whatever day the
        // tests run.
        window = std::make_unique<frmTF40110>(run, person, [] { return QDate(2008, 12, 20); });
        window->Load();
        // A combo box sends activated only for a person's choice, not when code sets its index, so
        // the signal is emitted here by hand.
        emit Controls().cboCLASS->activated(0);
        ASSERT_EQ(window->State().txtSTUD_NO, QStringLiteral("S1"));
    }

    const ScreenWidgets& Controls() { return window->Controls(); }
    // Setting the text goes through the widget's own change signal, and that is what must raise
    // Changed. The assertion ends only this helper; the calling test runs on after a failure.
    void EditRemark() {
        Controls().txtREMK->setPlainText(Edited);
        ASSERT_EQ(window->State().Changed, 1);
    }
    QStringList StoredRemarks() {
        return db.Rows(
            QStringLiteral("select REMK from TFT08 where STUD_NO='S1' and CLASS_NO='C1'"));
    }
    void Trigger(const char* action) {
        window->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }
    // Takes a row counted from 1 and clicks the middle of its second column. The window is shown
    // first so that the cell has a real position, and the click goes to the viewport because
    // visualRect is measured there.
    void ClickRosterRow(int row) {
        window->show();
        QTableView* roster = Controls().grdTF40111;
        const QRect cell = roster->visualRect(roster->model()->index(row - 1, 1));
        QTest::mouseClick(roster->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The window is declared last and so destroyed first, while the run context, the dialogs and
    // the database it was given still exist.
    ScreenDatabase db;
    RunContext run;
    ScriptedDialogs person;
    std::unique_ptr<frmTF40110> window;
};

// Adds the case parameter to the common window fixture, so the plain tests and the table of cases
// share one SetUp.
class SavePromptTest : public SaveWindowTest, public testing::WithParamInterface<PromptCase> {};

TEST_P(SavePromptTest, AsksFirstAndGoesOnOnlyWhenItMay) {
    const PromptCase& c = GetParam();
    EditRemark();
    // The payment is written straight to the database after the window has loaded, so only the
    // save itself can discover it.
    if (c.answer == Answer::YesButTheSaveIsRefused)  // posted while the clerk was editing
        db.Payment(QStringLiteral("C1"), QStringLiteral("200812"), QStringLiteral("S1"),
                   QStringLiteral("1"), QStringLiteral("0001"), QStringLiteral("1000"));
    // The refused case also answers Yes: the person agrees, and it is the save that fails.
    person.Answer(c.answer == Answer::No       ? MsgAnswer::No
                  : c.answer == Answer::Cancel ? MsgAnswer::Cancel
                                               : MsgAnswer::Yes);

    switch (c.leave) {
        case Leave::OtherClass:
            emit Controls().cboCLASS->activated(1);
            break;
        case Leave::OtherMonth:
            emit Controls().cboFEE_YM->activated(6);
            break;
        case Leave::OtherStudent:
            ClickRosterRow(2);
            break;
    }

    // Only the first message is checked, which leaves room for a further one, such as the reason
    // for a refusal.
    ASSERT_FALSE(person.Messages().isEmpty());
    EXPECT_EQ(person.Messages().first().text, Question);
    EXPECT_EQ(person.Messages().first().title, QStringLiteral("變更儲存"));
    // The window may stay for two reasons, a cancelled question or a refused save, and both must
    // leave the same picture.
    const bool stays = c.answer == Answer::YesButTheSaveIsRefused || c.answer == Answer::Cancel;
    // Only a Yes that goes through changes the database; after No the edit is dropped and the old
    // remark remains.
    EXPECT_EQ(StoredRemarks(),
              QStringList{c.answer == Answer::Yes ? Edited : QStringLiteral("舊備註")});
    EXPECT_EQ(window->State().Changed, stays ? 1 : 0);
    const QString shownClass = Controls().cboCLASS->currentText();
    const QString shownMonth = Controls().cboFEE_YM->currentText();
    const QString shownStudent = Controls().txtSTUD_NO->text();
    // The person has already picked something else, so the widgets are compared as well as the
    // state: class, month and highlighted row must again agree with the S1 data that are still
    // shown.
    if (stays) {
        EXPECT_EQ(shownClass, QStringLiteral("C1_甲班"));
        EXPECT_EQ(window->State().txtCLASS_NO, QStringLiteral("C1"));
        EXPECT_EQ(shownMonth, QStringLiteral("97/12"));
        EXPECT_EQ(window->State().txtFEE_YM, QStringLiteral("97/12"));
        EXPECT_EQ(shownStudent, QStringLiteral("S1"));
        EXPECT_EQ(Controls().grdTF40111->currentIndex().row(), 0);
        EXPECT_EQ(Controls().txtREMK->toPlainText(), Edited);
        return;
    }
    switch (c.leave) {
        case Leave::OtherClass:
            EXPECT_EQ(window->State().txtCLASS_NO, QStringLiteral("C2"));
            break;
        case Leave::OtherMonth:
            EXPECT_EQ(window->State().txtFEE_YM, QStringLiteral("97/11"));
            break;
        case Leave::OtherStudent:
            EXPECT_EQ(shownStudent, QStringLiteral("S2"));
            break;
    }
    // The edited remark must not be carried over to the class, month or student that was opened
    // instead.
    EXPECT_NE(Controls().txtREMK->toPlainText(), Edited);
}

const PromptCase PromptCases[] = {
    {"ClassYes", Leave::OtherClass, Answer::Yes},
    {"ClassNo", Leave::OtherClass, Answer::No},
    {"ClassYesRefused", Leave::OtherClass, Answer::YesButTheSaveIsRefused},
    {"MonthYes", Leave::OtherMonth, Answer::Yes},
    {"MonthNo", Leave::OtherMonth, Answer::No},
    {"MonthYesRefused", Leave::OtherMonth, Answer::YesButTheSaveIsRefused},
    {"StudentYes", Leave::OtherStudent, Answer::Yes},
    {"StudentNo", Leave::OtherStudent, Answer::No},
    {"StudentYesRefused", Leave::OtherStudent, Answer::YesButTheSaveIsRefused},
    {"ClassCancel", Leave::OtherClass, Answer::Cancel},
    {"MonthCancel", Leave::OtherMonth, Answer::Cancel},
    {"StudentCancel", Leave::OtherStudent, Answer::Cancel},
};

// The names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Leaving, SavePromptTest, testing::ValuesIn(PromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveWindowTest, TheMenuAndTheToolbarSave) {
    for (const char* action : {"mnuSave", "Toolbar1_Save"}) {
        SCOPED_TRACE(action);
        EditRemark();
        // Each pass stores its own action's name, so the second cannot succeed on what the first
        // one wrote.
        Controls().txtREMK->setPlainText(QString::fromLatin1(action));
        Trigger(action);
        EXPECT_EQ(StoredRemarks(), QStringList{QString::fromLatin1(action)});
        EXPECT_EQ(window->State().Changed, 0);
        EXPECT_EQ(Controls().StatusText->text(), QStringLiteral("存檔完畢..."));
        // A wait cursor left on the override stack would outlast the save; none may remain.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(person.Messages().isEmpty());
}

// A menu item takes no focus, so the cell being edited would not be committed by itself: the
// save would report success without the amount the person had typed.
TEST_F(SaveWindowTest, TheMenuSavesWhatTheOpenCellHolds) {
    window->show();
    window->activateWindow();
    // Keyboard focus comes only with an active window, and without it focusWidget below would not
    // be the cell's editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    FeeGridView* grid = Controls().trg_TF40111_grid;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 4));  // the first line's amount
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    // The whole amount is selected so that typing replaces it; otherwise the digits would join the
    // 1,000 already there.
    editor->selectAll();
    QTest::keyClicks(editor, "7777");
    Trigger("mnuSave");
    EXPECT_EQ(
        db.Rows(QStringLiteral("select FEE_AMT from TFT08 where STUD_NO='S1' and CLASS_NO='C1'")),
        QStringList{"7777"});
    EXPECT_EQ(window->State().Changed, 0);
}

// The suite's toolbar swallowed a failed save, so that it looked like success.
TEST_F(SaveWindowTest, AFailedSaveFromTheToolbarIsShown) {
    EditRemark();
    // Makes the save fail at the statement that names TFT09.
    db.Db().failOn = QStringLiteral("TFT09");
    Trigger("Toolbar1_Save");
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_EQ(person.Messages().first().title, QStringLiteral("SQL 問題"));
    // The old remark must still be stored, so nothing of the failed save may remain in TFT08.
    EXPECT_EQ(StoredRemarks(), QStringList{QStringLiteral("舊備註")});
    // The edit still counts as unsaved, so the person can try again or will be asked on leaving.
    EXPECT_EQ(window->State().Changed, 1);
    EXPECT_EQ(Controls().StatusText->text(), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A code typed over a line whose look-up fails (the service gone for a moment): the error is
// shown once, the line on screen is the stored one, whole, and a save stores that line.
TEST_F(SaveWindowTest, AFailedLookupLeavesTheLineAsItWas) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    FeeGridView* grid = Controls().trg_TF40111_grid;
    grid->setFocus();
    // Going by way of column 3 makes the step to column 1 a real change of cell, even if column 1
    // was current already.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    grid->setCurrentIndex(grid->model()->index(0, 1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "b2");
    // Set after the typing and just before Tab, so the failure meets the look-up made on leaving
    // the cell. The look-up asks for B2 although b2 was typed.
    db.Db().failOn = QStringLiteral("FEE_KIND='B2'");
    QTest::keyClick(editor, Qt::Key_Tab);
    // Lets queued events run while the failure is still in force, so a second look-up or message
    // would be caught by the count below.
    QApplication::processEvents();
    // Has to be cleared before the save at the end, which must succeed.
    db.Db().failOn.clear();

    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_EQ(person.Messages().first().title, QStringLiteral("SQL 問題"));
    QStringList shown;
    for (int column = 1; column <= 4; ++column)
        shown.append(grid->model()->index(0, column).data().toString());
    // All four cells are compared, because a half-restored line would put one fee kind's code
    // beside another's name or amount.
    EXPECT_EQ(shown, (QStringList{"A1", "費A1", "1", "1,000"}));
    EXPECT_EQ(window->State().Changed, 0);
    // The failed look-up left nothing to save, so the remark is edited to give the save some work.
    EditRemark();
    Trigger("Toolbar1_Save");
    EXPECT_EQ(db.Rows(QStringLiteral("select FEE_KIND,FEE_WAY,FEE_AMT from TFT08 where "
                                     "STUD_NO='S1' and CLASS_NO='C1'")),
              QStringList{"A1|1|1000"});
}

TEST_F(SaveWindowTest, TheMenuDeletesTheFeesAndTheScreenShowsTheEmptyMonth) {
    // The deletion asks first, and the answer has to be waiting when the menu item is triggered.
    person.Answer(MsgAnswer::Yes);
    Trigger("mnuDelete");
    ASSERT_EQ(person.Messages().size(), 1);
    EXPECT_EQ(person.Messages().first().text,
              QStringLiteral("是否確定要刪除 \n 97/12 \n 的費用資料??"));
    // No row is left at all, which differs from a row with an empty remark.
    EXPECT_EQ(StoredRemarks(), QStringList());
    EXPECT_EQ(Controls().txtREMK->toPlainText(), QString());
    EXPECT_EQ(Controls().StatusText->text(), QStringLiteral("刪除完畢..."));
    EXPECT_EQ(window->State().Changed, 0);
}

}  // namespace
