#pragma once

#include "FeeGridModel.h"
#include "FeeLineTable.h"
#include "FeeScreenLogic.h"
#include "RosterModel.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "text/Dialogs.h"

// The screen's own logic without its window: choosing a class (roster, the first student's fee
// lines and received sums, totals) and saving the student's fees, as the clerk's commands run
// them, the grid re-read after each as the window does.
class BenchScreen {
  public:
    BenchScreen(Gateway& db, const QString& branch, const QString& feeMonth);
    // Chooses the class by its key in the class list of the month.
    void Choose(const QString& classKey);
    // Shows the student of the roster's row (1 is the first).
    void ChooseStudent(int row);
    // Fills the grid with `lines` lines of the given fee kinds and saves them.
    bool SaveLines(const QStringList& feeKinds);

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
    FeeScreenLogic logic_;
};
