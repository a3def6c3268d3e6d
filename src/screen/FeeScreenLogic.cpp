/*
 * Builds the parts in the order the header declares them, so that each reference passed on names a
 * part already built, and then hands the saving part to the two that ask before replacing what is
 * shown.
 */
#include "FeeScreenLogic.h"

#include "ScreenContext.h"

FeeScreenLogic::FeeScreenLogic(ScreenContext& context, FeeLineTable& table,
                               RosterModel& rosterModel, const QString& userId,
                               FeeSaving::Clock now)
    : feeLines(context, table),
      roster(context, rosterModel, feeLines),
      selection(context, roster, feeLines),
      acceptance(context, table, feeLines),
      lines(context, table, feeLines),
      picker(context, table, feeLines, pickerModel, acceptance),
      saving(context, table, feeLines, roster, userId, std::move(now)),
      deletion(context, feeLines),
      finder(context.state, rosterModel, roster),
      opening(context, selection, rosterModel, roster) {
    // Set afterwards because saving is declared after both and itself needs the roster.
    selection.SetSavePrompt(&saving);
    roster.SetSavePrompt(&saving);
}
