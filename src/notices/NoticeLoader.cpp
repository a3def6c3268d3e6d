#include "NoticeLoader.h"

#include "ClassLists.h"
#include "FeeGridModel.h"
#include "FeeLineTable.h"
#include "FeeLines.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "data/Gateway.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

// The fee screen warns of a month it cannot show whole; here that month is left out and
// named with the others, so its warning has nobody to reach.
class NoPerson : public Dialogs {
  public:
    MsgAnswer Show(const QString&, const QString&, MsgIcon, MsgButtons) override {
        return MsgAnswer::Ok;
    }
};

// The fee screen's own loading of a student month, on a state of its own.
class StudentMonthReader {
  public:
    StudentMonthReader(Gateway& db, const QString& branch, StatusReport& status,
                       const NoticeRequest& request)
        : grid_(table_),
          context_{db, branch, person_, status, state_},
          lines_(context_, table_, grid_) {
        state_.ClassKeys = {QString(), request.classKey};
        state_.cboCLASS.Entries = {request.classKey};
        state_.cboCLASS.Choose(0);
        state_.txtCLASS_NO = request.classKey;
        state_.txtFEE_YM = request.feeMonth;
    }

    // Loads the student's month; answers the number of lines in use.
    int Load(const QString& studNo) {
        state_.txtSTUD_NO = studNo;
        lines_.LoadFeeLines();
        lines_.ComputeTotals();
        int used = 0;
        for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) used += table_.InUse(row);
        return state_.UnshownLines ? LeftOutNotice::MoreThanShown : used;
    }

    FeeNotice Notice(const RosterEntry& student) const {
        FeeNotice notice{student.studNo,
                         student.name,
                         {},
                         state_.txtREMK,
                         {state_.txtTOT1_AMT, state_.txtTOT2_AMT, state_.txtTOT3_AMT},
                         state_.txtTOT12_AMT,
                         state_.txtPAY_AMT_TOT,
                         state_.txtGRAND_TOT};
        for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) {
            if (!table_.InUse(row)) continue;
            auto cell = [&](FeeLineTable::Column column) { return table_.Cell(row, column); };
            notice.lines.append({cell(FeeLineTable::FeeKind), cell(FeeLineTable::FeeName),
                                 cell(FeeLineTable::FeeWay), cell(FeeLineTable::Amount),
                                 cell(FeeLineTable::Discount), cell(FeeLineTable::LineTotal),
                                 cell(FeeLineTable::LineRemark)});
        }
        return notice;
    }

  private:
    NoPerson person_;
    ScreenState state_;
    FeeLineTable table_;
    FeeGridModel grid_;
    ScreenContext context_;
    FeeLines lines_;
};

}  // namespace

NoticeSet LoadNotices(Gateway& db, const QString& branch, StatusReport& status,
                      const NoticeRequest& request) {
    NoticeSet set{branch, request.classKey, request.className, SlashYearMonth(request.feeMonth), {},
                  {}};
    StudentMonthReader reader(db, branch, status, request);
    for (const RosterEntry& student :
         ReadClassRoster(db, branch, request.classKey, RocYearMonthToAd(request.feeMonth))) {
        if (!request.studNo.isEmpty() && student.studNo != request.studNo) continue;
        const int lines = reader.Load(student.studNo);
        if (lines == 0) continue;
        if (lines > MaxNoticeLines || lines == LeftOutNotice::MoreThanShown)
            set.leftOut.append({student.studNo, student.name, lines});
        else
            set.notices.append(reader.Notice(student));
    }
    return set;
}
