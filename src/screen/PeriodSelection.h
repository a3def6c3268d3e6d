#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct ScreenContext;
class ClassRoster;
class FeeLines;
class SavePrompt;

// The choice of fee month, class list and class, and what each choice loads.
class PeriodSelection {
  public:
    PeriodSelection(ScreenContext& context, ClassRoster& roster, FeeLines& feeLines)
        : context_(context), roster_(roster), feeLines_(feeLines) {}

    // Asked before the fee lines on screen are given up for another month or class.
    void SetSavePrompt(SavePrompt* prompt) { savePrompt_ = prompt; }

    // The lists of a window being loaded: month list, the current month committed, class list.
    void LoadLists(const QDate& today);

    void LoadMonthList(const QDate& today);
    void LoadClassList();

    // A fee month chosen from the list (its entry already shown in cboFEE_YM). A save asked
    // for first that did not complete puts the committed month back into the box.
    void MonthChosen();
    // The focus leaves the month box with the text it shows. Answers false when the text is not
    // a fee month: the person has been told and the focus belongs back in the box.
    bool MonthTyped();
    // A class chosen from the list (its entry already chosen in cboCLASS).
    void ClassChosen();
    void OnRollChosen(bool onRoll);

  private:
    // Whether the choice may go on; when not, the choice is put back to the committed one.
    bool AskSaveChanges();
    void CommitMonth(const QString& month);
    void LoadChosenClass();

    ScreenContext& context_;
    ClassRoster& roster_;
    FeeLines& feeLines_;
    SavePrompt* savePrompt_ = nullptr;
};
