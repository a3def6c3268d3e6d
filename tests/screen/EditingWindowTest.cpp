/*
 * Drives the real window with keys, mouse clicks and input method events, and checks what the fee
 * grid, the code picker and the remark box do with them. The grid tests open a cell editor with
 * Enter, type into it and leave by a key, a focus change or a toolbar action; the result is read
 * from the grid cells, the totals, the Changed flag and the scripted messages. The window must be
 * active while keys are sent, because editors are found through the application's focus widget. A
 * parameterised test repeats an edit of an overlong text for several cells, and the last test puts
 * a remark box on a bare form without a database.
 */
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "FeeGridColumns.h"
#include "FeeGridDelegate.h"
#include "FeeGridView.h"
#include "PickerView.h"
#include "RemarkBox.h"
#include "ScreenFixture.h"
#include "frmTF40110.h"
#include "startup/RunContext.h"

namespace {

// The real window, shown and active, on a student with two fee lines in 100/06.
class EditingWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        TF_REQUIRE_DATABASE(db.Database());
        db.Class(QStringLiteral("C1"), QStringLiteral("甲班"), QStringLiteral("100"),
                 QStringLiteral("20100901"), QString());
        db.Student(QStringLiteral("S1"), QStringLiteral("歐陽") + QString(38, u'名'));
        db.Enrol(QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("20100901"));
        db.FeeKind(QStringLiteral("A1"), QStringLiteral("學費"), QStringLiteral("01"),
                   QStringLiteral("1"), QStringLiteral("12000"));
        db.FeeKind(QStringLiteral("A2"), QStringLiteral("書費"), QStringLiteral("01"),
                   QStringLiteral("3"), QStringLiteral("800"));
        db.FeeKind(QStringLiteral("B1"), QStringLiteral("月費"), QStringLiteral("01"),
                   QStringLiteral("2"), QStringLiteral("500"));
        db.Line(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
                QStringLiteral("0001"), QStringLiteral("A1"), QStringLiteral("1"),
                QStringLiteral("12000"), QStringLiteral("0"), QStringLiteral("12000"),
                LongRemark());
        db.Line(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
                QStringLiteral("0002"), QStringLiteral("B1"), QStringLiteral("2"),
                QStringLiteral("500"), QStringLiteral("-100"), QStringLiteral("400"), LongRemark());
        // The run context is filled in before the window is built with it. The fixed date falls in
        // 201106, the month of the stored lines, which is 100/06 in the Republic calendar (2011 -
        // 1911 = 100).
        run.BranchCode = QStringLiteral("01");
        run.Connection = db.ForwardingGateway();
        window = std::make_unique<frmTF40110>(run, person, [] { return QDate(2011, 6, 20); });
        // Watches the grid model through the whole test and aborts the run on the first
        // inconsistency, so a failure can come from here without any expectation being involved.
        tester = std::make_unique<QAbstractItemModelTester>(
            Grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        window->Load();
        window->ChooseClass(0);
        window->show();
        window->activateWindow();
        // Focus needs an active window; without one Editor() would give null. A failure here keeps
        // the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // 60 characters, ten more than the remark box takes from typing.
    static QString LongRemark() { return QString(30, u'備') + QString(30, u'r'); }
    const ScreenWidgets& Controls() { return window->Controls(); }
    FeeGridView* Grid() { return Controls().trg_TF40111_grid; }
    PickerView* Picker() { return Controls().trg_TF40119_grid; }
    QString Cell(int row, int column) {
        return Grid()->model()->index(row, column).data().toString();
    }
    QModelIndex Current() { return Grid()->currentIndex(); }
    // The cell the person clicks into: its editor, with the focus, or null.
    QLineEdit* Enter(int row, int column) {
        // The grid gets the focus first, then the change of the current cell opens the editor. An
        // editor goes away when its cell is left, so tests call Editor() again after a Press
        // instead of keeping this pointer.
        Grid()->setFocus();
        Grid()->setCurrentIndex(Grid()->model()->index(row, column));
        return Editor();
    }
    // Goes by the focus alone: a focused line edit outside the grid would be returned too. In a
    // locked cell the grid itself keeps the focus and the result is null.
    static QLineEdit* Editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    // Handles pending events after the key, since some effects are queued, such as the Tab that
    // follows a choice in the picker. For typing into an editor QTest::keyClicks is enough.
    void Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(widget, key, modifiers);
        QApplication::processEvents();
    }

    ScreenDatabase db;
    RunContext run;
    ScriptedDialogs person;
    // Declared after db, run and person, which it works with, so it is destroyed before them;
    // tester goes before the window whose grid model it watches.
    std::unique_ptr<frmTF40110> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(EditingWindowTest, ALowerCaseFeeKindIsLookedUpAndEnterMovesOn) {
    // Row 2 is the first empty line. Its 800 has fee way 3, which has a sum of its own and also
    // counts in the overall total: 12,000 + 400 + 800 = 13,200.
    QLineEdit* editor = Enter(2, 1);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, "a2");
    Press(editor, Qt::Key_Return);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("A2"));  // as the branch's fee kinds hold it
    EXPECT_EQ(Cell(2, 2), QStringLiteral("書費"));
    EXPECT_EQ(Cell(2, 3), QStringLiteral("3"));
    EXPECT_EQ(Cell(2, 4), QStringLiteral("800"));
    EXPECT_EQ(Cell(2, 6), QStringLiteral("800"));
    EXPECT_EQ(Controls().txtTOT3_AMT->text(), QStringLiteral("800"));
    EXPECT_EQ(Controls().txtTOT12_AMT->text(), QStringLiteral("13,200"));
    EXPECT_EQ(window->State().Changed, 1);
    // On to the locked name: no editor there; Enter goes on to the fee way, which opens one.
    EXPECT_EQ(Current(), Grid()->model()->index(2, 2));
    EXPECT_FALSE(Editor());
    Press(Grid(), Qt::Key_Return);
    EXPECT_EQ(Current(), Grid()->model()->index(2, 3));
    ASSERT_TRUE(Editor());
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("3"));  // whole text selected
}

TEST_F(EditingWindowTest, EnterInTheLastColumnGoesToTheNextLineAndArrowsMoveBetweenCells) {
    ASSERT_TRUE(Enter(0, 7));
    Press(Editor(), Qt::Key_Return);
    // Column 0 holds the line number and is passed over, so the next line starts at column 1.
    EXPECT_EQ(Current(), Grid()->model()->index(1, 1));
    ASSERT_TRUE(Editor());
    Press(Editor(), Qt::Key_Down);
    EXPECT_EQ(Current(), Grid()->model()->index(2, 1));
    Press(Editor(), Qt::Key_Up);
    Press(Editor(), Qt::Key_Up);
    EXPECT_EQ(Current(), Grid()->model()->index(0, 1));
    Press(Editor(), Qt::Key_Right);  // the selection ends at the end of the text
    EXPECT_EQ(Current(), Grid()->model()->index(0, 1));
    Press(Editor(), Qt::Key_Right);  // past the end: the next cell
    EXPECT_EQ(Current(), Grid()->model()->index(0, 2));
    // The name cell has no editor, so this key goes to the grid. The fee way opens one again, and
    // Left at the start of its text leads back to the name.
    Press(Grid(), Qt::Key_Right);
    Press(Editor(), Qt::Key_Home);
    Press(Editor(), Qt::Key_Left);
    EXPECT_EQ(Current(), Grid()->model()->index(0, 2));
    EXPECT_EQ(window->State().Changed, 0);  // passing through cells changes nothing
    EXPECT_EQ(db.Db().statements.filter(QStringLiteral("TFC05")).size(), 4);  // the loads only
}

TEST_F(EditingWindowTest, AZCodeIsRefusedAndItsCellEmptied) {
    // The opened text is selected whole, so typing replaces B1. The name stays, but a line without
    // a code drops out of the total: 12,400 - 400 = 12,000.
    QTest::keyClicks(Enter(1, 1), "z9");
    Press(Editor(), Qt::Key_Tab);
    EXPECT_EQ(person.Texts(), QStringList{"此代碼由電腦自動給予,不可輸入"});
    EXPECT_EQ(Cell(1, 1), QString());
    EXPECT_EQ(Cell(1, 2), QStringLiteral("月費"));
    EXPECT_EQ(Controls().txtTOT12_AMT->text(), QStringLiteral("12,000"));
}

TEST_F(EditingWindowTest, ARefusedAmountStaysInEditingUntilPutRight) {
    QTest::keyClicks(Enter(0, 4), "12x");
    Press(Editor(), Qt::Key_Return);
    EXPECT_EQ(person.Texts(), QStringList{"請輸入數字"});
    EXPECT_EQ(Current(), Grid()->model()->index(0, 4));
    ASSERT_TRUE(Editor());
    // The editor keeps 12x while the cell still holds 12,000: a refused text does not reach the
    // line, yet it sets Changed.
    EXPECT_EQ(Editor()->text(), QStringLiteral("12x"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("12,000"));
    EXPECT_EQ(window->State().Changed, 1);

    QTest::keyClicks(Editor(), "9000");  // replaces the selected text
    Press(Editor(), Qt::Key_Return);
    EXPECT_EQ(person.Texts().size(), 1);
    EXPECT_EQ(Cell(0, 4), QStringLiteral("9,000"));
    EXPECT_EQ(Current(), Grid()->model()->index(0, 5));

    // Refused as the focus leaves the grid: told, and the line keeps what it had.
    QTest::keyClicks(Editor(), "x");
    Controls().txtREMK->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(person.Texts().size(), 2);
    // A closed editor can remain a child of the viewport until it is deleted, so visibility is
    // checked and not the number of children.
    for (const QLineEdit* open : Grid()->viewport()->findChildren<QLineEdit*>())
        EXPECT_FALSE(open->isVisible());
    EXPECT_EQ(Cell(0, 5), QStringLiteral("0"));
}

// A message window takes the focus from the editor, and the window system gives it back only
// after the message has closed, as under X11 with a window manager.
TEST_F(EditingWindowTest, ARefusedAmountStaysInEditingWhenTheMessageWindowHadTheFocus) {
    // The callback opens a real window that takes the activation and destroys it on return, so the
    // refusal is handled after the editor has lost its focus. The ASSERT inside leaves just the
    // lambda, not the test.
    person.WhileShown([] {
        QWidget message;
        message.show();
        message.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
    });
    QTest::keyClicks(Enter(0, 4), "12x");
    Press(Editor(), Qt::Key_Tab);
    EXPECT_EQ(person.Texts(), QStringList{"請輸入數字"});
    // Activation comes back after Press has returned, so setting the focus at the moment of the
    // refusal is not enough: the editor must have it once the window is active again.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(Current(), Grid()->model()->index(0, 4));
    ASSERT_TRUE(Editor());
    EXPECT_EQ(Editor()->text(), QStringLiteral("12x"));
}

TEST_F(EditingWindowTest, ChineseFromAnInputMethodStartsEditingACellNotBeingEdited) {
    ASSERT_TRUE(Enter(1, 7));
    // Escape closes the editor but stays on the cell, so the event below goes to the grid itself.
    // The committed text has to open an editor and land in it, or the first word typed would be
    // lost.
    Press(Editor(), Qt::Key_Escape);
    ASSERT_FALSE(Editor());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("收費"));
    QApplication::sendEvent(Grid(), &commit);
    ASSERT_TRUE(Editor());
    EXPECT_EQ(Editor()->text(), QStringLiteral("收費"));
    Press(Editor(), Qt::Key_Return);
    EXPECT_EQ(Cell(1, 7), QStringLiteral("收費"));
}

TEST_F(EditingWindowTest, LeavingTheGridCommitsThePendingEdit) {
    // No key ends this edit; the move of the focus alone has to commit it. 300 is held as -300, so
    // the net amount is 500 - 300 = 200.
    QTest::keyClicks(Enter(1, 5), "300");
    Controls().txtREMK->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Cell(1, 5), QStringLiteral("-300"));
    EXPECT_EQ(Cell(1, 6), QStringLiteral("200"));
}

TEST_F(EditingWindowTest, ToolbarLineCommandsCommitFirstAndMarkTheScreenChanged) {
    // 700 is still in the editor when the action is triggered. It has to reach row 1 before the
    // empty line is inserted there, or it could be lost or end up on the wrong line. Afterwards it
    // stands on row 2, while row 1 keeps its number 0002.
    QTest::keyClicks(Enter(1, 4), "700");
    QAction* add = Controls().Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_AddLine"));
    QAction* remove =
        Controls().Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_DeleteLine"));
    add->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Cell(1, 1), QString());
    EXPECT_EQ(Cell(2, 1), QStringLiteral("B1"));
    EXPECT_EQ(Cell(2, 4), QStringLiteral("700"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0002"));
    EXPECT_EQ(window->State().Changed, 1);

    // Deleting the A1 line moves the empty line to row 0 and B1 to row 1, and 700 - 100 = 600
    // remains as the total.
    Grid()->setCurrentIndex(Grid()->model()->index(0, 1));
    remove->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Cell(0, 1), QString());
    EXPECT_EQ(Cell(1, 1), QStringLiteral("B1"));
    EXPECT_EQ(Controls().txtTOT12_AMT->text(), QStringLiteral("600"));
}

TEST_F(EditingWindowTest, ThePickerOpensUnderTheCellAndIsWorkedByKeyboard) {
    // The typed prefix narrows the list regardless of case: a leaves A1 and A2 and drops B1.
    QTest::keyClicks(Enter(2, 1), "a");
    Press(Editor(), Qt::Key_F4);
    ASSERT_TRUE(Picker()->isVisible());
    EXPECT_TRUE(Picker()->hasFocus());
    const QAbstractItemModel* list = Picker()->model();
    ASSERT_EQ(list->rowCount(), 3);  // A1, A2 and the empty row
    EXPECT_EQ(list->index(1, 1).data().toString(), QStringLiteral("A2"));
    EXPECT_EQ(list->index(1, 2).data().toString(), QStringLiteral("書費"));
    // Opening the list writes the prefix to the cell without accepting it, so it stays in lower
    // case and the screen does not yet count as changed.
    EXPECT_EQ(Cell(2, 1), QStringLiteral("a"));  // the prefix went into the line
    EXPECT_EQ(window->State().Changed, 0);

    // Placed as the window's twips say: 45 right of the grid's first shown column, under the
    // line (three heading lines), as wide as code and name, three rows less 3 twips each.
    const QWidget* frame = Grid()->parentWidget();
    EXPECT_EQ(Picker()->verticalHeader()->defaultSectionSize(),
              Grid()->verticalHeader()->defaultSectionSize());
    // There are 15 twips to the pixel. Offsets are added in twips and rounded once at the end:
    // with rows of 20 pixels the height would be (900 - 9) / 15 = 59.4, so 59.
    const double h = Picker()->verticalHeader()->defaultSectionSize() * 15.0;
    const double rowTwips = Grid()->rowHeight(0) * 15.0;
    EXPECT_EQ(Picker()->x(), qRound((frame->x() * 15.0 + Grid()->x() * 15.0 + 45) / 15));
    EXPECT_EQ(Picker()->y(),
              qRound((frame->y() * 15.0 + Grid()->y() * 15.0 + rowTwips * 5 + 130) / 15));
    EXPECT_EQ(Picker()->width(), Grid()->columnWidth(1) + Grid()->columnWidth(2) + 1);
    EXPECT_EQ(Picker()->height(), qRound((h * 3 - 9) / 15));
    EXPECT_EQ(Picker()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Picker()->columnWidth(1), Grid()->columnWidth(1));
    EXPECT_EQ(list->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));

    // The list opens with its first row, A1, as the current one, so a single Down reaches A2.
    // Return then fills the line as a typed and accepted code does.
    Press(Picker(), Qt::Key_Down);
    Press(Picker(), Qt::Key_Return);
    EXPECT_FALSE(Picker()->isVisible());
    EXPECT_EQ(Cell(2, 1), QStringLiteral("A2"));
    EXPECT_EQ(Cell(2, 3), QStringLiteral("3"));
    EXPECT_EQ(Cell(2, 4), QStringLiteral("800"));
    EXPECT_EQ(Controls().txtTOT3_AMT->text(), QStringLiteral("800"));
    EXPECT_EQ(window->State().Changed, 1);
    EXPECT_EQ(Current(), Grid()->model()->index(2, 2));  // the queued Tab
}

TEST_F(EditingWindowTest, ThePickerByMouseCloseByEscapeOrLeavingWithoutAChoice) {
    const QModelIndex cell = Grid()->model()->index(3, 1);
    // The rectangle is in coordinates of the viewport, so the click is sent to the viewport and
    // not to the grid.
    const QPoint button = FeeGridDelegate::ButtonRect(Grid()->visualRect(cell)).center();
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, button);
    QApplication::processEvents();
    ASSERT_TRUE(Picker()->isVisible());
    EXPECT_EQ(Picker()->model()->rowCount(), 4);  // every code, and the empty row
    Press(Picker(), Qt::Key_Escape);
    EXPECT_FALSE(Picker()->isVisible());
    EXPECT_TRUE(Grid()->hasFocus());

    // The list is opened in three ways here: by the button, by Alt+Down and by F4. Closing it
    // without a choice over an untouched cell must leave the cell empty and Changed at 0.
    Press(Grid(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Picker()->isVisible());
    Controls().txtREMK->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(Picker()->isVisible());
    EXPECT_EQ(Cell(3, 1), QString());
    EXPECT_EQ(window->State().Changed, 0);

    Grid()->setFocus();
    Press(Grid(), Qt::Key_F4);
    ASSERT_TRUE(Picker()->isVisible());
    // The rows come as A1, A2 and B1, so index 2 is B1 and the empty row lies below it.
    const QPoint last = Picker()->visualRect(Picker()->model()->index(2, 1)).center();
    QTest::mouseDClick(Picker()->viewport(), Qt::LeftButton, {}, last);
    QApplication::processEvents();
    EXPECT_FALSE(Picker()->isVisible());
    EXPECT_EQ(Cell(3, 1), QStringLiteral("B1"));
    EXPECT_EQ(Cell(3, 4), QStringLiteral("500"));
    EXPECT_EQ(window->State().Changed, 1);
}

TEST_F(EditingWindowTest, ACodeTypedBeforeThePickerIsLookedUpWhenItClosesWithoutAChoice) {
    // F4 puts b1 into the cell while the rest of the line still belongs to A1. Closing the list
    // must therefore look the code up, or code and amount would disagree. B1 has fee way 2, so the
    // sum of way 1 falls to 0.
    QTest::keyClicks(Enter(0, 1), "b1");  // over the line of A1
    Press(Editor(), Qt::Key_F4);
    ASSERT_TRUE(Picker()->isVisible());
    Press(Picker(), Qt::Key_Escape);
    EXPECT_FALSE(Picker()->isVisible());
    EXPECT_EQ(Cell(0, 1), QStringLiteral("B1"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("月費"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("2"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("500"));
    EXPECT_EQ(Controls().txtTOT1_AMT->text(), QStringLiteral("0"));
    EXPECT_EQ(window->State().Changed, 1);

    // A toolbar button takes no focus from the list: it is closed first, the code looked up.
    QTest::keyClicks(Enter(1, 1), "a2");
    Press(Editor(), Qt::Key_F4);
    ASSERT_TRUE(Picker()->isVisible());
    // The lookup has to come before the insertion: A2 is accepted on row 1 and then pushed down to
    // row 2 with its name and amount.
    Controls().Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_AddLine"))->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(Picker()->isVisible());
    EXPECT_EQ(Cell(2, 1), QStringLiteral("A2"));
    EXPECT_EQ(Cell(2, 2), QStringLiteral("書費"));
    EXPECT_EQ(Cell(2, 4), QStringLiteral("800"));
}

TEST_F(EditingWindowTest, StoredTextsLongerThanWhatTheBoxesTakeAreShownWhole) {
    // The stored remark has 60 characters and the name 2 + 38 = 40. Loading must not cut them,
    // since a cut text could later be saved in place of the stored one.
    EXPECT_EQ(Controls().txtREMK->toPlainText(), LongRemark());
    EXPECT_EQ(window->State().txtREMK, LongRemark());
    EXPECT_EQ(Controls().txtNAME_CHI->text().size(), 40);
    EXPECT_EQ(window->State().Changed, 0);

    RemarkBox* remark = Controls().txtREMK;
    remark->setFocus();
    remark->moveCursor(QTextCursor::End);
    QTest::keyClicks(remark, "x");
    EXPECT_EQ(remark->toPlainText(), LongRemark());  // no longer than it was
    EXPECT_EQ(window->State().Changed, 0);           // refused input changes nothing
    // Shortening is allowed while the text is still over the limit: 59 characters remain, and the
    // state takes them over.
    Press(remark, Qt::Key_Backspace);
    EXPECT_EQ(remark->toPlainText(), LongRemark().chopped(1));
    EXPECT_EQ(window->State().txtREMK, LongRemark().chopped(1));
    EXPECT_EQ(window->State().Changed, 1);
}

// One edit of a cell whose stored text is longer than its column takes from typing.
struct LongCellCase {
    const char* name;
    int gridColumn;
    std::function<void(QLineEdit*)> edit;  // at the end of the opened text
    QString shown;                         // the cell once the edit is committed
};

// googletest finds this through the namespace of the type and prints the name in its messages;
// without it the bytes of the struct would be printed.
void PrintTo(const LongCellCase& c, std::ostream* out) {
    *out << c.name;
}

// 25 + 5 = 30 characters, ending in the digit 5, which is what a Backspace at the end removes.
const QString LongLineRemark = QString(25, u'備') + QStringLiteral("12345");

// Delivers the text in one event, as an input method commits it, where keyClicks sends a key for
// each character. A test can thus offer two characters at once.
void Type(QLineEdit* editor, const QString& text) {
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(editor, &typed);
}

class LongCellTest : public EditingWindowTest, public testing::WithParamInterface<LongCellCase> {};

// A stored text longer than the column takes opens whole; typing may not make it longer, and
// what the person keeps is what the line holds.
TEST_P(LongCellTest, OpensWholeAndKeepsWhatIsLeft) {
    const LongCellCase& c = GetParam();
    db.Line(QStringLiteral("C1"), QStringLiteral("201106"), QStringLiteral("S1"),
            QStringLiteral("0003"), QStringLiteral("A2"), QStringLiteral("3"),
            QStringLiteral("1234567890"), QStringLiteral("0"), QStringLiteral("1234567890"),
            LongRemark(), LongLineRemark);
    // SetUp has already loaded the class, so it is chosen again to bring in the line just stored,
    // which shows as row 2.
    window->ChooseClass(0);
    const QString stored = Cell(2, c.gridColumn);
    // Guards the case itself: if the column took the whole stored text, the steps below would
    // prove nothing about overlong ones.
    ASSERT_GT(stored.size(), FeeGridLayout().at(c.gridColumn).maxChars);
    QLineEdit* editor = Enter(2, c.gridColumn);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), stored);
    // The opened text is selected whole; without this step the first Backspace would delete all of
    // it.
    editor->end(false);
    c.edit(editor);
    Press(editor, Qt::Key_Tab);
    EXPECT_EQ(Cell(2, c.gridColumn), c.shown);
}

// The amount opens as 1,234,567,890. Backspace leaves 1,234,567,89, which is read without its
// separators and shown anew as 123,456,789. The case names become part of the test names, so they
// must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cells, LongCellTest,
    testing::Values(LongCellCase{"RemarkPassedThrough", 7, [](QLineEdit*) {}, LongLineRemark},
                    LongCellCase{"RemarkShortenedAtItsEnd", 7,
                                 [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Backspace); },
                                 LongLineRemark.chopped(1)},
                    LongCellCase{"RemarkNotLengthenedByTyping", 7,
                                 [](QLineEdit* e) {
                                     Type(e, QStringLiteral("收"));
                                     EXPECT_EQ(e->text(), LongLineRemark);
                                     // One character is gone and 29 are left. The two offered
                                     // together would make 31, longer than the stored text, and
                                     // neither of them is taken.
                                     QTest::keyClick(e, Qt::Key_Backspace);
                                     Type(e, QStringLiteral("收費"));
                                     EXPECT_EQ(e->text(), LongLineRemark.chopped(1));
                                 },
                                 LongLineRemark.chopped(1)},
                    LongCellCase{"AmountShortenedAtItsEnd", 4,
                                 [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Backspace); },
                                 QStringLiteral("123,456,789")}),
    [](const testing::TestParamInfo<LongCellCase>& info) { return std::string(info.param.name); });

// The remark box between two other boxes.
TEST(RemarkBoxTest, TakesFiftyCharactersAndMovesTheFocusInsteadOfBreakingLines) {
    QWidget form;
    // The order of creation sets the tab order, which makes these two edits the neighbours of the
    // box.
    auto* before = new QLineEdit(&form);
    auto* box = new RemarkBox(&form);
    auto* after = new QLineEdit(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Goes back to the box before each key, because the key before it has moved the focus away.
    const auto focusAfter = [&](Qt::Key key) {
        box->setFocus();
        QTest::keyClick(box, key);
        QApplication::processEvents();
        return QApplication::focusWidget();
    };
    EXPECT_EQ(focusAfter(Qt::Key_Return), after);
    EXPECT_EQ(focusAfter(Qt::Key_Down), after);
    EXPECT_EQ(focusAfter(Qt::Key_Up), before);
    EXPECT_EQ(box->toPlainText(), QString());  // no line break

    box->setFocus();
    QTest::keyClicks(box, QString(49, u'a'));
    QInputMethodEvent chinese;
    chinese.setCommitString(QStringLiteral("收費"));
    QApplication::sendEvent(box, &chinese);  // the 50th and a 51st character
    EXPECT_EQ(box->toPlainText(), QString(49, u'a'));
    // The two characters were dropped as a whole, since 49 + 2 = 51; a single one brings the text
    // to exactly 50 and is taken.
    chinese.setCommitString(QStringLiteral("收"));
    QApplication::sendEvent(box, &chinese);
    EXPECT_EQ(box->toPlainText(), QString(49, u'a') + u'收');
    QTest::keyClicks(box, "b");
    EXPECT_EQ(box->toPlainText().size(), 50);

    // The box has to lose the focus first, because the text is selected on entering it.
    after->setFocus();
    box->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box->textCursor().selectedText().size(), 50);  // entering selects it all
}

}  // namespace
