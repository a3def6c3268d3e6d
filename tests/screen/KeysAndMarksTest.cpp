#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include "ClassWindowFixture.h"
#include "FeeGridView.h"

namespace {

// The real window, shown and active, on class C1 of 100/06.
class KeysAndMarksTest : public ClassWindowTest {
  protected:
    void SetUp() override {
        ClassWindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Start();
        ChooseClass(QStringLiteral("C1"));
        ShowActive();
    }

    // The fee kind typed into the first empty line, its cell left open; the editor.
    QLineEdit* TypeFeeKind(int row) {
        FeeGridView* grid = Controls().trg_TF40111_grid;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row + 1, 1));  // the cell opens as it is entered
        grid->setCurrentIndex(grid->model()->index(row, 1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) QTest::keyClicks(editor, "A1");
        return editor;
    }
    void PressCtrlS(QWidget* where) {
        QTest::keyClick(where, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
    }
    QString ShownTitle() const { return window->windowHandle()->title(); }
    QStringList StoredLines(const QString& studNo) {
        return db->Rows(QStringLiteral("SELECT FEE_KIND, FEE_AMT FROM TFT08 WHERE STUD_NO = '") +
                        studNo + QStringLiteral("' ORDER BY DATA_SEQ"));
    }
};

TEST_F(KeysAndMarksTest, TheSaveItemShowsCtrlS) {
    auto* save = window->findChild<QAction*>(QStringLiteral("mnuSave"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(save->shortcut().toString(), QStringLiteral("Ctrl+S"));
}

// Pressed in the cell still being typed, the cell is part of the save.
TEST_F(KeysAndMarksTest, CtrlSSavesWhatTheOpenCellHolds) {
    ChooseStudent(QStringLiteral("S2"));
    QLineEdit* editor = TypeFeeKind(0);
    ASSERT_NE(editor, nullptr);
    PressCtrlS(editor);
    EXPECT_EQ(StoredLines(QStringLiteral("S2")), QStringList{"A1|100"});
    EXPECT_EQ(State().Changed, 0);
    EXPECT_TRUE(person.Messages().isEmpty());
}

TEST_F(KeysAndMarksTest, CtrlSInTheRemarkSavesIt) {
    ChooseStudent(QStringLiteral("S2"));
    QLineEdit* editor = TypeFeeKind(0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    PressCtrlS(Controls().trg_TF40111_grid);
    EditRemark(QStringLiteral("二月"));
    PressCtrlS(Controls().txtREMK);
    EXPECT_EQ(StoredRemark(QStringLiteral("S2")), QStringLiteral("二月"));
}

// The title is marked from the first unsaved edit until the save, or until the edits are
// given up for another student.
TEST_F(KeysAndMarksTest, TheTitleIsMarkedWhileEditsAreUnsaved) {
    const QString plain = QStringLiteral("學生應收費用維護");
    const QString marked = plain + u'*';
    ChooseStudent(QStringLiteral("S2"));
    EXPECT_EQ(ShownTitle(), plain);
    QLineEdit* editor = TypeFeeKind(0);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ShownTitle(), marked) << "a fee line";
    PressCtrlS(Controls().trg_TF40111_grid);
    EXPECT_EQ(ShownTitle(), plain) << "saved";
    EditRemark();
    EXPECT_EQ(ShownTitle(), marked) << "the remark";
    person.Answer(MsgAnswer::No);
    ChooseStudent(QStringLiteral("S3"));
    QApplication::processEvents();
    EXPECT_EQ(ShownTitle(), plain) << "given up";
}

// S1 has been paid 2,000 for the month; S2 nothing. The notice shows before anything is typed.
TEST_F(KeysAndMarksTest, AMonthWithPaymentsSaysItCannotBeChanged) {
    QLabel* notice = Controls().lblPAID;
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("已有入帳，本月應收不能變更"));
    ChooseStudent(QStringLiteral("S2"));
    EXPECT_FALSE(notice->isVisible());
    ChooseStudent(QStringLiteral("S1"));
    EXPECT_TRUE(notice->isVisible());
    // The save still checks for itself.
    EditRemark();
    PressCtrlS(Controls().txtREMK);
    ASSERT_EQ(person.Texts().size(), 1);
    EXPECT_TRUE(person.Texts().at(0).startsWith(QStringLiteral("已有入帳資料,")));
    EXPECT_EQ(StoredRemark(QStringLiteral("S1")), QString());
}

}  // namespace
