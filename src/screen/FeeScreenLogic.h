#pragma once

#include <QDateTime>
#include <QString>

#include "CellAcceptance.h"
#include "ClassRoster.h"
#include "FeeDeletion.h"
#include "FeeLines.h"
#include "FeeSaving.h"
#include "LineCommands.h"
#include "PeriodSelection.h"
#include "PickerList.h"
#include "PickerModel.h"
#include "ScreenOpening.h"
#include "StudentFinder.h"

class FeeLineTable;
class RosterModel;
struct ScreenContext;

// The fee screen's logic, each part wired to the parts it works with, over the screen's
// context, fee line table and roster: what the window drives, and what tests drive without it.
// Choosing another month, class or student first offers the unsaved edits for saving.
struct FeeScreenLogic {
    FeeScreenLogic(ScreenContext& context, FeeLineTable& table, RosterModel& rosterModel,
                   const QString& userId, FeeSaving::Clock now = &QDateTime::currentDateTime);
    FeeScreenLogic(const FeeScreenLogic&) = delete;
    FeeScreenLogic& operator=(const FeeScreenLogic&) = delete;

    FeeLines feeLines;
    ClassRoster roster;
    PeriodSelection selection;
    CellAcceptance acceptance;
    LineCommands lines;
    PickerModel pickerModel;
    PickerList picker;
    FeeSaving saving;
    FeeDeletion deletion;
    StudentFinder finder;
    ScreenOpening opening;
};
