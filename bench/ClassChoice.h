#pragma once

#include "ClassRoster.h"
#include "FeeGridModel.h"
#include "FeeLineTable.h"
#include "FeeLines.h"
#include "PeriodSelection.h"
#include "RosterModel.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "text/Dialogs.h"

// The screen's own logic of choosing a class (roster, the first student's fee lines and
// received sums, totals), without its window, as the clerk's choice runs it.
class ClassChoice {
  public:
    ClassChoice(Gateway& db, const QString& branch, const QString& feeMonth);
    // Chooses the class by its key; the class list of the month is loaded first once.
    void Choose(const QString& classKey);
    int RosterRows() const { return rosterModel_.DataRows(); }

  private:
    struct QuietPanel : StatusPanel {
        void ShowNow(const QString&) override {}
    };
    struct NoPerson : Dialogs {
        MsgAnswer Show(const QString&, const QString&, MsgIcon, MsgButtons) override {
            return MsgAnswer::No;
        }
    };

    ScreenState state_;
    FeeLineTable table_;
    FeeGridModel grid_{table_};
    RosterModel rosterModel_;
    QuietPanel panel_;
    StatusReport status_{panel_};
    NoPerson person_;
    ScreenContext context_;
    FeeLines feeLines_;
    ClassRoster roster_;
    PeriodSelection selection_;
};
