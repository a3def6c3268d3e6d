#pragma once

#include "CellAcceptance.h"
#include "ClassRoster.h"
#include "FeeGridModel.h"
#include "FeeLineTable.h"
#include "FeeLines.h"
#include "LineCommands.h"
#include "PeriodSelection.h"
#include "PickerList.h"
#include "PickerModel.h"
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

// The screen's logic without its window, over a real database.
struct ScreenLogic {
    explicit ScreenLogic(Gateway& db)
        : context{db, QStringLiteral("01"), person, status, state},
          feeLines(context, table, grid),
          roster(context, rosterModel, feeLines),
          selection(context, roster, feeLines),
          acceptance(context, table, feeLines),
          lines(context, table, feeLines, grid),
          picker(context, table, feeLines, pickerModel, acceptance) {
        table.WriteLineNumbers();
        selection.SetSavePrompt(&prompt);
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

    ScreenState state;
    FeeLineTable table;
    FeeGridModel grid{table};
    RosterModel rosterModel;
    PaintedStatus panel;
    StatusReport status{panel};
    ScriptedDialogs person;
    CountingPrompt prompt{state};
    ScreenContext context;
    FeeLines feeLines;
    ClassRoster roster;
    PeriodSelection selection;
    CellAcceptance acceptance;
    LineCommands lines;
    PickerModel pickerModel;
    PickerList picker;
};
