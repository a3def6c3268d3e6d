/*
 * Builds a message box while a SuiteProgram is alive and reads the texts of its standard buttons,
 * without ever showing the box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "ScriptedDialogs.h"
#include "SuiteProgram.h"

namespace {

// The suite's users know the standard buttons as 確定, 是 and 否.
TEST(SuiteProgramTest, MessageBoxesSpeakTraditionalChinese) {
    ScriptedDialogs person;
    SuiteProgram program(*qApp, QStringLiteral("TF40110"), person);
    QMessageBox box(QMessageBox::Question, QStringLiteral("變更儲存"),
                    QStringLiteral("是否變更儲存??"),
                    QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text().toStdString(), "確定");
    // Only the first character is compared, so a mnemonic after the word does not matter.
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().startsWith(u'是'));
    EXPECT_TRUE(box.button(QMessageBox::No)->text().startsWith(u'否'));
}

}  // namespace
