/*
 * Drives the student find box of the real window the way a clerk does: Open clicks the toolbar
 * button, Find types a text and presses Enter. The tests then compare the student shown, the
 * roster row, the note in the box and the messages the person was given. Leaving a student with
 * unsaved edits goes through the same question as a click in the roster, so each answer has to be
 * set before Find is called.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include "ClassWindowFixture.h"
#include "StudentFindBox.h"

namespace {

// The find box of the real window, opened with the toolbar's 查詢 on class C1 of 100/06.
class FindBoxTest : public ClassWindowTest {
  protected:
    void SetUp() override {
        ClassWindowTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it is
        // asked for here before the window is used.
        if (HasFatalFailure() || IsSkipped()) return;
        Start();
        ChooseClass(QStringLiteral("C1"));
        ShowActive();
    }

    // A failed check here does not stop the test, so the callers assert that the pointer is not
    // null before they use it. The box is looked up as a child of the window, which also works
    // when it is opened a second time.
    StudentFindBox* Open() {
        for (QAction* button : Controls().Toolbar1->actions())
            if (button->text() == u"查詢")
                QTest::mouseClick(Controls().Toolbar1->widgetForAction(button), Qt::LeftButton);
        auto* box = window->findChild<StudentFindBox*>();
        EXPECT_TRUE(box && box->isVisible());
        return box;
    }
    // Types the text as the clerk does (Chinese through the input method) and presses Enter.
    void Find(StudentFindBox* box, const QString& text) {
        QLineEdit* typed = box->TextBox();
        // Selecting everything makes the committed text replace what an earlier search left in the
        // box.
        typed->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(typed, &commit);
        QTest::keyClick(typed, Qt::Key_Return);
        // Lets events queued by the search run before the caller looks at the window.
        QApplication::processEvents();
    }
};

struct FoundCase {
    const char* name;
    QString typed;
    QString shown;  // the student shown afterwards
    bool closes;
};

// Found by googletest through the namespace of FoundCase; a failure then prints the name of the
// case.
void PrintTo(const FoundCase& c, std::ostream* out) {
    *out << c.name;
}

class FindTextTest : public FindBoxTest, public testing::WithParamInterface<FoundCase> {};

TEST_P(FindTextTest, GoesToTheStudentOrSaysThereIsNone) {
    const FoundCase& c = GetParam();
    StudentFindBox* box = Open();
    ASSERT_NE(box, nullptr);
    Find(box, c.typed);
    EXPECT_EQ(State().txtSTUD_NO, c.shown);
    // The grid counts rows from 0 and RosterRow from 1; both must point to the same student after
    // the search.
    EXPECT_EQ(Controls().grdTF40111->currentIndex().row() + 1, State().RosterRow);
    EXPECT_EQ(Controls().txtNAME_CHI->text(), State().txtNAME_CHI);
    EXPECT_EQ(box->isVisible(), !c.closes);
    // The note shows exactly when the box stays open, which is when nobody was found.
    EXPECT_EQ(box->Note()->isVisible(), !c.closes);
    if (!c.closes) {
        EXPECT_TRUE(box->Note()->text().contains(c.typed));
    }
    EXPECT_TRUE(person.Messages().isEmpty());
}

// Each case starts with S1 shown. The number is matched without regard to case, a part of the name
// is enough, and 王 moves on from S1 to S3.
INSTANTIATE_TEST_SUITE_P(Texts, FindTextTest,
                         testing::Values(FoundCase{"ByNumber", "s3", "S3", true},
                                         FoundCase{"ByPartOfTheName", "小華", "S2", true},
                                         FoundCase{"TheNextOfTheName", "王", "S3", true},
                                         FoundCase{"Nobody", "張", "S1", false}),
                         [](const testing::TestParamInfo<FoundCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // consist of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(FindBoxTest, UnsavedEditsAreAskedAboutAsARosterClickAsks) {
    ChooseStudent(QStringLiteral("S2"));
    EditRemark(QStringLiteral("二月備註"));
    StudentFindBox* box = Open();
    ASSERT_NE(box, nullptr);
    person.Answer(MsgAnswer::No);
    Find(box, QStringLiteral("S3"));
    EXPECT_EQ(person.Texts(), QStringList{"是否變更儲存??"});
    EXPECT_EQ(State().txtSTUD_NO, QStringLiteral("S3"));
    // Answering No gives the edits up: S3 is shown and nothing was stored for S2.
    EXPECT_EQ(StoredRemark(QStringLiteral("S2")), QString());
}

// S1 has payments: the save the clerk asks for is refused, and S1 stays with the edits.
TEST_F(FindBoxTest, ARefusedSaveKeepsTheStudentAndItsEdits) {
    EditRemark();
    StudentFindBox* box = Open();
    ASSERT_NE(box, nullptr);
    person.Answer(MsgAnswer::Yes);
    Find(box, QStringLiteral("S2"));
    // The first message is the question about saving, the second the refusal.
    ASSERT_EQ(person.Texts().size(), 2);
    EXPECT_TRUE(person.Texts().at(1).startsWith(QStringLiteral("已有入帳資料,")));
    EXPECT_EQ(State().txtSTUD_NO, QStringLiteral("S1"));
    EXPECT_EQ(Controls().grdTF40111->currentIndex().row(), 0);
    EXPECT_EQ(State().Changed, 1);
    // The box closes although the student did not change, since a student was found and the
    // message has told why S1 stays.
    EXPECT_FALSE(box->isVisible());
}

// Finding the student shown reads nothing again: the edits on screen stay, unasked.
TEST_F(FindBoxTest, TheStudentShownStaysWithItsEdits) {
    EditRemark();
    StudentFindBox* box = Open();
    ASSERT_NE(box, nullptr);
    Find(box, QStringLiteral("S1"));
    EXPECT_TRUE(person.Messages().isEmpty());
    EXPECT_EQ(State().txtREMK, QStringLiteral("改過"));
    EXPECT_EQ(State().Changed, 1);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(FindBoxTest, OpensAgainOnTheLastTextReadyToBeTypedOver) {
    StudentFindBox* box = Open();
    ASSERT_NE(box, nullptr);
    Find(box, QStringLiteral("張"));
    // The search found nobody and left the box open, so it is closed by hand before opening it
    // again.
    box->reject();
    box = Open();
    // The window system activates a window with a delay, and the focus checked below is settled
    // only after that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    EXPECT_FALSE(box->Note()->isVisible());
    EXPECT_EQ(box->TextBox()->selectedText(), QStringLiteral("張"));
    EXPECT_EQ(QApplication::focusWidget(), box->TextBox());
}

}  // namespace
