/*
 * Drives the real fee window over a small seeded database and checks both what its controls show
 * and which SQL statements it sent. SetUp seeds the rows and builds the window but does not load
 * it, so each test calls Load itself and then acts through signals, keys or the mouse. Messages go
 * to scripted dialogs, which the tests read back. The first suite runs on two engines, the derived
 * one on sqlite alone.
 */
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "FeeGridView.h"
#include "RemarkBox.h"
#include "ScreenFixture.h"
#include "frmTF40110.h"
#include "startup/RunContext.h"

namespace {

// The real window over a small branch: class C1 with two students in the fee month 100/06.
class WindowTest : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        db = std::make_unique<ScreenDatabase>(GetParam());
        TF_REQUIRE_DATABASE(db->Database());
        // Stored dates are Gregorian while the screen counts years from 1911, so 20100901 is
        // 99/09/01 and the fee month 201106 is 100/06.
        db->Class(QStringLiteral("C1"), QStringLiteral("甲班"), QStringLiteral("100"),
                  QStringLiteral("20100901"), QString());
        // Ends on 20100630, a year before the fee month 201106, so it must stay out of the class
        // list: the tests expect C1 alone there.
        db->Class(QStringLiteral("C0"), QStringLiteral("舊班"), QStringLiteral("99"),
                  QStringLiteral("20090901"), QStringLiteral("20100630"));
        db->Student(QStringLiteral("S1"), QStringLiteral("王小明"));
        db->Student(QStringLiteral("S2"), QStringLiteral("李小華"));
        db->Enrol(QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("20110601"));
        db->Enrol(QStringLiteral("C1"), QStringLiteral("S2"), QStringLiteral("20100901"));
        db->FeeKind(QStringLiteral("A1"), QStringLiteral("學費"));
        db->FeeKind(QStringLiteral("B1"), QStringLiteral("月費"));
        // Stored first but shown second: the tests expect A1, number 0002, in the grid's top row.
        // The amounts fit together as 500 - 100 = 400.
        db->Line(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
                 QStringLiteral("0001"), QStringLiteral("B1"), QStringLiteral("2"),
                 QStringLiteral("500"), QStringLiteral("-100"), QStringLiteral("400"),
                 QStringLiteral("六月份"));
        db->Line(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
                 QStringLiteral("0002"), QStringLiteral("A1"), QStringLiteral("1"),
                 QStringLiteral("12000"), QStringLiteral("0"), QStringLiteral("12000"),
                 QStringLiteral("六月份"));
        db->Received(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
                     QStringLiteral("1"), QStringLiteral("2000"));
        run.BranchCode = QStringLiteral("01");
        // The window's statements have to pass through the fixture's gateway, because the tests
        // count and compare them in its log.
        run.Connection = db->ForwardingGateway();
        // The fixed day puts the window in month 100/06. With the real date the selected month
        // would depend on when the tests run.
        window = std::make_unique<frmTF40110>(run, person, [] { return QDate(2011, 6, 20); });
        // Both testers watch their model for the whole test and abort the run as soon as a model
        // breaks Qt's rules, for instance by changing rows without announcing it.
        feeTester = std::make_unique<QAbstractItemModelTester>(
            Controls().trg_TF40111_grid->model(),
            QAbstractItemModelTester::FailureReportingMode::Fatal);
        rosterTester = std::make_unique<QAbstractItemModelTester>(
            Controls().grdTF40111->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    const ScreenWidgets& Controls() { return window->Controls(); }
    // This is the live log, not a copy: it grows with each statement sent, and clearing it
    // restarts the count.
    QStringList& Statements() { return db->Db().statements; }
    // Row and column count from 0. A cell without a value reads as an empty string, which is how
    // the tests recognise an empty line.
    QString FeeCell(int row, int column) {
        const QAbstractItemModel* model = Controls().trg_TF40111_grid->model();
        return model->data(model->index(row, column)).toString();
    }
    // Needed before a test uses focus, keys or the mouse: the window system activates a window
    // asynchronously, and focus changes take effect only in an active one.
    void ShowActive() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Members are destroyed in reverse order, so the testers go before the window that owns the
    // grids, and the window before the dialogs, the run and the database it was built on.
    std::unique_ptr<ScreenDatabase> db;
    RunContext run;
    ScriptedDialogs person;
    std::unique_ptr<frmTF40110> window;
    std::unique_ptr<QAbstractItemModelTester> feeTester;
    std::unique_ptr<QAbstractItemModelTester> rosterTester;
};

TEST_P(WindowTest, FromWindowLoadToTheFirstStudentsFeeLines) {
    window->Load();
    QComboBox* months = Controls().cboFEE_YM;
    EXPECT_EQ(months->count(), 11);
    EXPECT_EQ(months->currentIndex(), 7);
    EXPECT_EQ(months->currentText(), QStringLiteral("100/06"));
    EXPECT_EQ(window->State().txtFEE_YM, QStringLiteral("100/06"));
    ASSERT_EQ(Controls().cboCLASS->count(), 1);
    EXPECT_EQ(Controls().cboCLASS->itemText(0), QStringLiteral("C1_甲班"));
    // The class is listed but not chosen, so no roster has been read yet and Load accounts for
    // just two statements.
    EXPECT_EQ(Controls().cboCLASS->currentIndex(), -1);
    ASSERT_EQ(Statements().size(), 2);
    EXPECT_EQ(FeeCell(0, 0), QStringLiteral("0001"));
    EXPECT_TRUE(Controls().grdTF40111->isColumnHidden(2));
    Statements().clear();

    // Qt sends activated only for a choice by the user, not when code sets the index, so the test
    // emits it to stand for that choice.
    emit Controls().cboCLASS->activated(0);

    // Roster, then the student month as stored (lines, summary rows, payments), the fee lines
    // and the lines of unlisted fee kinds by the roster's row change, and again by the class
    // choice: nothing more.
    const QStringList& run = Statements();
    // One roster statement plus two passes of five make 11. Here run is the statement log and
    // hides the fixture's member of that name.
    ASSERT_EQ(run.size(), 11) << run.join(u'\n').toStdString();
    EXPECT_TRUE(run.at(0).startsWith(QStringLiteral("Select distinct")));
    EXPECT_TRUE(run.at(1).startsWith(QStringLiteral("SELECT DATA_SEQ")));
    EXPECT_TRUE(run.at(3).startsWith(QStringLiteral("SELECT FEE_WAY,SUM(PAY_AMT) FROM TFT09")));
    EXPECT_TRUE(run.at(4).startsWith(QStringLiteral("SELECT A.FEE_KIND,B.FEE_KIND_DESC")));
    EXPECT_TRUE(run.at(5).contains(QStringLiteral("NOT EXISTS")));
    // Positions 1 to 5 are the pass caused by the row change, 6 to 10 the one caused by the class
    // choice. They must match in text and order.
    EXPECT_EQ(run.mid(1, 5), run.mid(6, 5));

    EXPECT_EQ(Controls().txtSTUD_NO->text(), QStringLiteral("S1"));
    EXPECT_EQ(Controls().txtNAME_CHI->text(), QStringLiteral("王小明"));
    EXPECT_EQ(Controls().txtSTART_DATE->text(), QStringLiteral("100/06/01"));
    EXPECT_EQ(Controls().grdTF40111->currentIndex().row(), 0);
    EXPECT_EQ(FeeCell(0, 1), QStringLiteral("A1"));
    EXPECT_EQ(FeeCell(0, 2), QStringLiteral("學費"));
    EXPECT_EQ(FeeCell(1, 5), QStringLiteral("-100"));
    EXPECT_EQ(FeeCell(1, 6), QStringLiteral("400"));
    EXPECT_EQ(Controls().txtREMK->toPlainText(), QStringLiteral("六月份"));
    // The totals follow from the seeded rows: 12,000 + 400 = 12,400 receivable, less 2,000
    // received, leaves 10,400.
    EXPECT_EQ(Controls().txtTOT1_AMT->text(), QStringLiteral("12,000"));
    EXPECT_EQ(Controls().txtTOT12_AMT->text(), QStringLiteral("12,400"));
    EXPECT_EQ(Controls().txtPAY_AMT_TOT->text(), QStringLiteral("2,000"));
    EXPECT_EQ(Controls().txtGRAND_TOT->text(), QStringLiteral("10,400"));
    // Filling the controls must not count as an edit by the user, though it changes their
    // contents.
    EXPECT_EQ(window->State().Changed, 0);
    EXPECT_EQ(Controls().StatusText->text(), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(person.Messages().isEmpty());
}

TEST_P(WindowTest, ClickingARosterRowShowsThatStudent) {
    window->Load();
    ShowActive();
    emit Controls().cboCLASS->activated(0);
    QTableView* roster = Controls().grdTF40111;
    const QRect second = roster->visualRect(roster->model()->index(1, 1));
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the table itself.
    QTest::mouseClick(roster->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(Controls().txtSTUD_NO->text(), QStringLiteral("S2"));
    EXPECT_EQ(Controls().txtNAME_CHI->text(), QStringLiteral("李小華"));
    // S2 is enrolled but has no fee lines or payments, so anything left here would come from S1.
    EXPECT_EQ(FeeCell(0, 1), QString());
    EXPECT_EQ(Controls().txtPAY_AMT_TOT->text(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(Backends, WindowTest,
                         testing::Values(Backend{QStringLiteral("sqlite")},
                                         Backend{QStringLiteral("postgres")}),
                         BackendName);

// The remaining cases need one engine only.
class SqliteWindowTest : public WindowTest {};

TEST_P(SqliteWindowTest, ADatabaseErrorIsShownOnceAndTheHandlerStops) {
    window->Load();
    // Makes the fee line statement fail after the roster has been read, so the error strikes in
    // the middle of the handler.
    db->Db().failOn = QStringLiteral("TFT08");
    emit Controls().cboCLASS->activated(0);
    ASSERT_EQ(person.Messages().size(), 1);
    const auto& shown = person.Messages().at(0);
    EXPECT_EQ(shown.title, QStringLiteral("SQL 問題"));
    EXPECT_EQ(shown.icon, MsgIcon::Error);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Error Code:-2147217900\r")));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("no such table: broken")));
    // A full run would reach 13 statements, 2 from Load and 11 from the choice. Stopping at 4
    // shows that the second pass never starts, which also keeps the message from appearing twice.
    EXPECT_EQ(Statements().size(), 4);  // class lists, roster, the failing fee lines
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Controls().StatusText->text(), QString());
    // The row change had taken the student before its fee lines failed; none are shown.
    EXPECT_EQ(Controls().txtSTUD_NO->text(), QStringLiteral("S1"));
    EXPECT_EQ(FeeCell(0, 1), QString());
}

TEST_P(SqliteWindowTest, ATypedMonthIsCheckedWhenTheFocusLeavesTheBox) {
    window->Load();
    ShowActive();
    QComboBox* months = Controls().cboFEE_YM;
    months->setFocus();
    // Year 100, month 13: the month is out of range, so the entry is refused, the focus returns to
    // the box and the committed month stays.
    months->lineEdit()->setText(QStringLiteral("10013"));
    Controls().cboCLASS->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(person.Texts(), QStringList{"收費年月 格式錯誤(YYMM)!!!!"});
    EXPECT_TRUE(months->hasFocus());
    EXPECT_EQ(window->State().txtFEE_YM, QStringLiteral("100/06"));

    months->lineEdit()->setText(QStringLiteral("10005"));
    Controls().cboCLASS->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(window->State().txtFEE_YM, QStringLiteral("100/05"));
    EXPECT_EQ(months->currentText(), QStringLiteral("100/05"));
    EXPECT_EQ(Controls().cboCLASS->count(), 1);  // C1 began in 99/09
}

// Typed as the person types it, key by key: the box completes what it can from its list.
TEST_P(SqliteWindowTest, TypingTheCommittedMonthAsksNothingAndReloadsNothing) {
    window->Load();
    window->ChooseClass(0);
    ShowActive();
    Controls().txtREMK->setFocus();
    // Leaves an unsaved edit behind, which a reload of the month would wipe out. The x replaces
    // the remark already there, as the last check shows.
    QTest::keyClicks(Controls().txtREMK, "x");
    ASSERT_EQ(window->State().Changed, 1);
    const qsizetype loaded = Statements().size();
    QComboBox* months = Controls().cboFEE_YM;
    months->setFocus();
    months->lineEdit()->selectAll();
    // Typed without the slash, 10006 still means 100/06, the month already committed, so leaving
    // the box must neither ask about the edit nor read again.
    QTest::keyClicks(months->lineEdit(), "10006");
    QTest::keyClick(months->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(person.Texts().join(u'|').toStdString(), "");
    EXPECT_EQ(window->State().Changed, 1);
    EXPECT_EQ(Statements().size(), loaded);
    EXPECT_EQ(Controls().txtREMK->toPlainText(), QStringLiteral("x"));
}

TEST_P(SqliteWindowTest, UpAndDownInTheMonthBoxMoveTheFocusNotTheEntry) {
    window->Load();
    ShowActive();
    QComboBox* months = Controls().cboFEE_YM;
    months->setFocus();
    QTest::keyClick(months, Qt::Key_Down);
    QApplication::processEvents();
    // An ordinary combo box would step to entry 8 on this key. Here the entry stays and no
    // statement beyond Load's two is sent.
    EXPECT_EQ(months->currentIndex(), 7);
    EXPECT_FALSE(months->hasFocus());
    EXPECT_EQ(Statements().size(), 2);
}

TEST_P(SqliteWindowTest, ControlsGrowWithTheWindowButNeverBelowItsStartingSize) {
    window->Load();
    ShowActive();
    QComboBox* classes = Controls().cboCLASS;
    QTableView* roster = Controls().grdTF40111;
    // The starting sizes are taken once the window is shown, as the base for the ratios below.
    const QRect combo = classes->geometry();
    const QRect remark = Controls().txtREMK->geometry();
    const int column = roster->columnWidth(0);
    const QSize start = window->size();

    // Width grows by a tenth and height by a fifth, so a mix-up of the two directions would show.
    // The tolerances allow for rounding to whole pixels.
    window->resize(start.width() * 11 / 10, start.height() * 12 / 10);
    QApplication::processEvents();
    EXPECT_NEAR(classes->width(), combo.width() * 1.1, 2);
    EXPECT_NEAR(classes->x(), combo.x() * 1.1, 2);
    EXPECT_EQ(classes->height(), combo.height());  // combo boxes keep their height
    EXPECT_NEAR(Controls().txtREMK->height(), remark.height() * 1.2, 3);
    EXPECT_NEAR(roster->columnWidth(0), column * 1.1, 2);

    const QRect grown = classes->geometry();
    window->resize(start.width() - 50, start.height() - 50);
    QApplication::processEvents();
    // Below the starting size the controls are not rescaled at all: they keep the enlarged
    // geometry of the step before.
    EXPECT_EQ(classes->geometry(), grown);
}

// Long class names that end alike are told apart by their start: the box shows it, and the
// drop-down list is wide enough for the whole of every entry.
TEST_P(SqliteWindowTest, TheClassBoxShowsLongEntriesFromTheirStart) {
    // Has to be added before Load, which reads the class list.
    db->Class(QStringLiteral("115B01"), QStringLiteral("兒童美語初級班兒童美語初級班"),
              QStringLiteral("100"), QStringLiteral("20100901"), QString());
    window->Load();
    ShowActive();
    QComboBox* classes = Controls().cboCLASS;
    const QRect box = classes->geometry();
    const QString longest = QStringLiteral("115B01_兒童美語初級班兒童美語初級班");
    ASSERT_EQ(classes->findText(longest), 0);

    classes->setFocus();
    classes->showPopup();
    QTest::keyClick(classes->view(), Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_EQ(classes->currentText(), longest);
    // A line edit scrolls to keep its cursor visible, so position 0 is what makes the start of a
    // long text show.
    EXPECT_EQ(classes->lineEdit()->cursorPosition(), 0);
    // Makes sure the entry really is wider than the box, as otherwise the width check on the list
    // would prove nothing.
    EXPECT_GT(classes->view()->fontMetrics().horizontalAdvance(longest), box.width());
    classes->showPopup();
    // Measured on the viewport, since the view's own width also includes its frame and any scroll
    // bar.
    EXPECT_GE(classes->view()->viewport()->width(),
              classes->view()->fontMetrics().horizontalAdvance(longest));
    classes->hidePopup();
    EXPECT_EQ(classes->geometry(), box);
}

// Only the tests declared for the derived suite run here. Those of the base suite are not
// repeated.
INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteWindowTest,
                         testing::Values(Backend{QStringLiteral("sqlite")}), BackendName);

}  // namespace
