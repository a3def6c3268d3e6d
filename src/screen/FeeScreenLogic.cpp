#include "FeeScreenLogic.h"

#include "ScreenContext.h"

FeeScreenLogic::FeeScreenLogic(ScreenContext& context, FeeLineTable& table, FeeGridModel& grid,
                               RosterModel& rosterModel, const QString& userId,
                               FeeSaving::Clock now)
    : feeLines(context, table, grid),
      roster(context, rosterModel, feeLines),
      selection(context, roster, feeLines),
      acceptance(context, table, feeLines),
      lines(context, table, feeLines, grid),
      picker(context, table, feeLines, pickerModel, acceptance),
      saving(context, table, feeLines, grid, roster, userId, std::move(now)),
      deletion(context, feeLines),
      finder(context.state, rosterModel, roster),
      opening(context, selection, rosterModel, roster) {
    selection.SetSavePrompt(&saving);
    roster.SetSavePrompt(&saving);
}
