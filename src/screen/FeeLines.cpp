#include "FeeLines.h"

#include "FeeLineTable.h"
#include "FeeTotals.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "ShownStudentMonth.h"
#include "StatusReport.h"
#include "UnshownFeeLines.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"

// The class whose lines saving replaces: a roster left shown while the class box holds no
// entry (typed over, or dropped by the on-roll choice) still belongs to it.
StudentMonth FeeLines::CurrentStudentMonth() const {
    const ScreenState& state = context_.state;
    return {state.txtCLASS_NO, RocYearMonthToAd(state.txtFEE_YM), state.txtSTUD_NO};
}

void FeeLines::LoadFeeLines() {
    ScreenState& state = context_.state;
    context_.status.ReportStatus(StatusText::FeeQuery);
    table_.Clear();
    state.txtREMK.clear();
    if (state.txtSTUD_NO.isEmpty()) {
        state.txtPAY_AMT1 = state.txtPAY_AMT2 = state.txtPAY_AMT3 = QStringLiteral("0");
        state.txtPAY_AMT_TOT = QStringLiteral("0");
        state.UnshownLines.reset();
        state.LoadedMonth = {};
        state.Changed = 0;
        context_.status.ReportStatus(QString());
        return;
    }
    // Until the month is read whole the screen shows none: a save refuses a reading that failed
    // part-way rather than store the empty grid over lines the person never saw.
    state.LoadedMonth = {};
    const ShownStudentMonth month =
        ReadShownStudentMonth(context_.db, context_.branch, CurrentStudentMonth());
    table_ = month.table;
    state.txtREMK = month.remark;
    state.LoadedMonth = month.stored;
    state.txtPAY_AMT1 = month.received[0];
    state.txtPAY_AMT2 = month.received[1];
    state.txtPAY_AMT3 = month.received[2];
    state.txtPAY_AMT_TOT = month.ReceivedTotal();
    state.Changed = 0;
    context_.status.ReportStatus(QString());
    WarnUnshownLines(month.unshown);
}

// The person is told once for the student month as it was found, and the month is remembered
// so that it is not saved over.
void FeeLines::WarnUnshownLines(const std::optional<UnshownFeeLines>& unshown) {
    ScreenState& state = context_.state;
    const std::optional<UnshownFeeLines> before = state.UnshownLines;
    state.UnshownLines = unshown;
    if (!unshown || before == unshown) return;
    context_.dialogs.Show(UnshownLinesNotice(*unshown), QStringLiteral("注意"), MsgIcon::Warning);
}

void FeeLines::ComputeTotals() {
    ScreenState& state = context_.state;
    const FeeTotals totals = ::ComputeTotals(table_, state.txtPAY_AMT_TOT);
    state.txtTOT1_AMT = totals.ways[0];
    state.txtTOT2_AMT = totals.ways[1];
    state.txtTOT3_AMT = totals.ways[2];
    state.txtTOT12_AMT = totals.receivable;
    state.txtGRAND_TOT = totals.open;
}
