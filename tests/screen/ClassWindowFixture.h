#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "ChoiceMemory.h"
#include "ScreenFixture.h"
#include "ScreenOpening.h"
#include "frmTF40110.h"
#include "startup/RunContext.h"

// The real window of the clerk "demo" of branch 01 on 2011-06-20 (fee month 100/06), its
// choices kept in a settings file of its own, over a branch with
//   C1 甲班, on roll: S1 王小明 (owes 12,000 and has paid 2,000), S2 李小華, S3 王大同
//   C2 乙班, on roll: S1
//   C0 舊班, ended 2010-06-30, so on roll in 99/06 and not in 100/06
//   C3 停班, closed
class ClassWindowTest : public testing::Test {
  protected:
    void SetUp() override;

    // A window as the program makes it at its start: the memory of `userId` of `branch`, then
    // the load with what was handed over.
    void Start(const std::optional<OpeningChoice>& handedOver = std::nullopt,
               const QString& userId = QStringLiteral("demo"),
               const QString& branch = QStringLiteral("01"));
    // Shown and active, as the clerk sees it: keys and shortcuts reach it.
    void ShowActive();

    const ScreenWidgets& Controls() const { return window->Controls(); }
    const ScreenState& State() const { return window->State(); }
    void ChooseClass(const QString& key);
    void ChooseStudent(const QString& studNo);
    // An unsaved edit: the month's remark typed anew.
    void EditRemark(const QString& text = QStringLiteral("改過"));
    QString StoredRemark(const QString& studNo);

    QTemporaryDir folder;
    std::unique_ptr<ScreenDatabase> db;
    RunContext run;
    ScriptedDialogs person;
    std::unique_ptr<ChoiceMemory> memory;
    std::unique_ptr<frmTF40110> window;
};
