/*
 * Assembles only the parts of the fee screen that choosing a class needs, and loads the class list
 * in the constructor, so that timing Choose leaves that load out.
 */
#include "ClassChoice.h"

#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

ClassChoice::ClassChoice(Gateway& db, const QString& branch, const QString& feeMonth)
    : context_{db, branch, person_, status_, state_},
      feeLines_(context_, table_, grid_),
      roster_(context_, rosterModel_, feeLines_),
      selection_(context_, roster_, feeLines_) {
    table_.WriteLineNumbers();
    state_.txtFEE_YM = SlashYearMonth(AdToRocYearMonth(feeMonth));
    selection_.LoadClassList();
}

void ClassChoice::Choose(const QString& classKey) {
    state_.cboCLASS.Choose(static_cast<int>(state_.ClassKeys.indexOf(classKey)) - 1);
    selection_.ClassChosen();
}
