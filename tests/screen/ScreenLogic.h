#pragma once

#include "FeeGridModel.h"
#include "FeeLineTable.h"
#include "FeeScreenLogic.h"
#include "RosterModel.h"
#include "SavePrompt.h"
#include "ScreenContext.h"
#include "ScreenFixture.h"
#include "ScreenState.h"
#include "StatusReport.h"

// Remembers what the status bar was given to paint.
struct PaintedStatus : StatusPanel {
    QStringList painted;
    void ShowNow(const QString& text) override { painted.append(text); }
};

// Counts the save prompts and what was committed when each came.
struct CountingPrompt : SavePrompt {
    explicit CountingPrompt(const ScreenState& state) : state(state) {}
    bool AskSaveChanges() override {
        committedAtPrompt.append(state.txtFEE_YM);
        return true;
    }
    const ScreenState& state;
    QStringList committedAtPrompt;
};

// What the screen's logic works on, without a window: its state, the fee line table and the
// grid over it, the roster, a scripted person and a status bar that remembers.
struct ScreenSurroundings {
    explicit ScreenSurroundings(Gateway& db)
        : context{db, QStringLiteral("01"), person, status, state} {}

    ScreenState state;
    FeeLineTable table;
    FeeGridModel grid{table};
    RosterModel rosterModel;
    PaintedStatus panel;
    StatusReport status{panel};
    ScriptedDialogs person;
    CountingPrompt prompt{state};
    ScreenContext context;
};

// The screen's logic without its window, over a real database. A month or class chosen asks
// the counting prompt, a student chosen asks nobody: tests of saving set the save as both.
struct ScreenLogic : ScreenSurroundings, FeeScreenLogic {
    explicit ScreenLogic(Gateway& db, const QString& userId = {},
                         FeeSaving::Clock now = &QDateTime::currentDateTime)
        : ScreenSurroundings(db),
          FeeScreenLogic(context, table, rosterModel, userId, std::move(now)) {
        table.WriteLineNumbers();
        selection.SetSavePrompt(&prompt);
        roster.SetSavePrompt(nullptr);
    }

    // Runs logic as the window runs a handler: the grid then shows what the table holds.
    void Handle(const std::function<void()>& handler) {
        handler();
        grid.Refresh();
    }

    // Commits a fee month and chooses a class by its key, as the person would.
    void ChooseClass(const QString& month, const QString& key) {
        state.txtFEE_YM = month;
        selection.LoadClassList();
        const int entry = state.ClassKeys.indexOf(key) - 1;
        ASSERT_GE(entry, 0) << key.toStdString();
        state.cboCLASS.Choose(entry);
        selection.ClassChosen();
    }
};
