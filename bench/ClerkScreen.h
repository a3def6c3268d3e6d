#pragma once

#include <QString>
#include <QStringList>

#include "FeeGridModel.h"
#include "FeeLineTable.h"
#include "FeeScreenLogic.h"
#include "RosterModel.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"

class Dialogs;

// The fee screen's own logic as a clerk drives it, without its window: the class list of a fee
// month, choosing a class (its roster, the first student's month), choosing a student, typing
// the month's remark and lines and saving them, the grid re-read after each as the window does.
// The person's answers come from `person`.
class ClerkScreen {
  public:
    ClerkScreen(Gateway& db, const QString& branch, const QString& user, Dialogs& person);

    // Opens the fee month ("YYYYMM"): its class list.
    void OpenMonth(const QString& feeMonth);
    QStringList ClassKeys() const;  // of the month's class list
    QString ClassName(const QString& classKey) const;
    void ChooseClass(const QString& classKey);
    QString ChosenClass() const { return state_.txtCLASS_NO; }
    StatusReport& Status() { return status_; }

    int RosterRows() const { return rosterModel_.DataRows(); }
    QString StudentOfRow(int row) const;
    void ChooseStudent(int row);
    // The student month on screen and the remark it was read with.
    StudentMonth ShownMonth() const;
    QString ShownRemark() const { return state_.txtREMK; }

    // Types the remark and the grid's 30 lines (kinds `kinds`, amounts from `serial`) and
    // saves; answers whether the save was stored.
    bool TypeAndSave(const QString& remark, const QStringList& kinds, int serial);

    // The lines TypeAndSave types for `serial`: fee way and amount of row `row` (1..30).
    static QString WayOfRow(int row);
    static int AmountOf(int serial, int row);
    static constexpr int Discount = 10;

  private:
    struct QuietPanel : StatusPanel {
        void ShowNow(const QString&) override {}
    };

    ScreenState state_;
    FeeLineTable table_;
    FeeGridModel grid_{table_};
    RosterModel rosterModel_;
    QuietPanel panel_;
    StatusReport status_{panel_};
    ScreenContext context_;
    FeeScreenLogic logic_;
};
