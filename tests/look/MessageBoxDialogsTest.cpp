/*
 * Checks which answer MessageBoxDialogs::Show gives for each way of leaving the box, one table row
 * per test. Show does not return until the box is answered, so the test first queues a timer; its
 * callback runs inside the box's own event loop, finds the active box and performs the row's
 * action there. The answer Show then returns is compared with the row's.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "MessageBoxDialogs.h"
#include "ScriptedDialogs.h"
#include "SuiteProgram.h"

namespace {

struct BoxCase {
    const char* name;
    MsgButtons buttons;
    std::function<void(QMessageBox&)> act;  // what the person does with the open box
    MsgAnswer answer;
};

// googletest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

void PressEscape(QMessageBox& box) {
    QTest::keyClick(&box, Qt::Key_Escape);
}

void CloseTheBox(QMessageBox& box) {
    box.close();
}

// The button is captured by value because the returned function runs long after Click has
// returned.
std::function<void(QMessageBox&)> Click(QMessageBox::StandardButton button) {
    return [button](QMessageBox& box) { box.button(button)->click(); };
}

class MessageBoxTest : public testing::TestWithParam<BoxCase> {};

// Escape and the close button never answer Yes or No where Cancel is offered.
TEST_P(MessageBoxTest, AnswersWhatThePersonDid) {
    const BoxCase& c = GetParam();
    ScriptedDialogs unused;
    SuiteProgram program(*qApp, QStringLiteral("TF40110"), unused);  // Qt's Chinese texts
    QString cancelText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        // Read before the action, because that ends the box; the pointer stays null in rows
        // without a Cancel button.
        if (QAbstractButton* cancel = box->button(QMessageBox::Cancel)) cancelText = cancel->text();
        c.act(*box);
    });
    MessageBoxDialogs dialogs;
    EXPECT_EQ(dialogs.Show(QStringLiteral("是否變更儲存??"), QStringLiteral("變更儲存"),
                           MsgIcon::Question, c.buttons),
              c.answer);
    if (c.buttons == MsgButtons::YesNoCancel) {
        EXPECT_TRUE(cancelText.startsWith(u"取消")) << cancelText.toStdString();
    }
}

// Where Cancel is missing, Escape gives the remaining negative or sole answer: No for YesNo, Ok
// for Ok.
const BoxCase BoxCases[] = {
    {"YesNoCancelEscape", MsgButtons::YesNoCancel, PressEscape, MsgAnswer::Cancel},
    {"YesNoCancelClosed", MsgButtons::YesNoCancel, CloseTheBox, MsgAnswer::Cancel},
    {"YesNoCancelYes", MsgButtons::YesNoCancel, Click(QMessageBox::Yes), MsgAnswer::Yes},
    {"YesNoCancelNo", MsgButtons::YesNoCancel, Click(QMessageBox::No), MsgAnswer::No},
    {"YesNoEscape", MsgButtons::YesNo, PressEscape, MsgAnswer::No},
    {"OkEscape", MsgButtons::Ok, PressEscape, MsgAnswer::Ok},
};

INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxTest, testing::ValuesIn(BoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
