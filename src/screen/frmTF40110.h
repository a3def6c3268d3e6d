#pragma once

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

#include "CellAcceptance.h"
#include "ClassRoster.h"
#include "CommandWindow.h"
#include "FeeDeletion.h"
#include "FeeGridModel.h"
#include "FeeLineTable.h"
#include "FeeLines.h"
#include "FeeSaving.h"
#include "LineCommands.h"
#include "PeriodSelection.h"
#include "PickerList.h"
#include "PickerModel.h"
#include "RosterModel.h"
#include "ScreenCommands.h"
#include "ScreenContext.h"
#include "ScreenOpening.h"
#include "ScreenState.h"
#include "ScreenWidgets.h"
#include "StudentFinder.h"
#include "SuiteWindow.h"

class ChoiceMemory;
class Dialogs;
class KeyLockPanels;
class StudentFindBox;
struct RunContext;

// The fee window. It shows the screen's state in its controls, hands the person's edits and
// choices to the screen's logic, and shows the state again when a handler has run.
class frmTF40110 : public SuiteWindow, private CommandWindow {
    Q_OBJECT
  public:
    using Clock = std::function<QDate()>;

    frmTF40110(RunContext& run, Dialogs& dialogs, Clock today = &QDate::currentDate,
               QWidget* parent = nullptr);
    ~frmTF40110() override;

    // The fee month and class the clerk chooses are kept there, and chosen again at the load.
    void RememberChoices(ChoiceMemory* memory) { memory_ = memory; }

    // The window's load: centred, grids set up, month and class lists filled; then the month,
    // class and student handed over, else the month and class remembered, are chosen.
    void Load(const std::optional<OpeningChoice>& handedOver = std::nullopt);

    // Entry of the class list chosen, as by the person.
    void ChooseClass(int entry);

    const ScreenState& State() const { return state_; }
    const ScreenWidgets& Controls() const { return w_; }

  signals:
    // The person left the window: the program ends with this status.
    void ProgramEnded(int status);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The fee month and class chosen are remembered after every handler, errors included; the
    // logic shows the hourglass itself where it loads.
    void Run(const std::function<void()>& handler) override;
    void ShowState() override;
    // A status text is shown with the state it tells of: the window paints whole.
    void PaintStatus() override;
    void CommitGridEdit() override;
    int CurrentFeeRow() const override;
    void HideWindow() override;
    void ShowWindow() override;
    void EndProgram() override;
    void ConnectCommands();
    void SetupFeeGrid();
    void Connect();
    void ConnectSaving();
    bool MonthBoxEvent(QEvent* event);
    void OpenFindBox();
    void MoveFocus(bool next);

    // Fee line editing and the code picker.
    void ConnectEditing();
    bool AcceptCell(int row, int gridColumn, const QString& text);
    void OpenPicker();
    void TakePickerChoice(int pickerRow);

    Clock today_;
    ScreenState state_;
    FeeLineTable table_;
    FeeGridModel feeGrid_;
    RosterModel roster_;
    ScreenWidgets w_;
    ScreenContext context_;
    FeeLines feeLines_;
    ClassRoster classRoster_;
    PeriodSelection selection_;
    CellAcceptance cellAcceptance_;
    LineCommands lineCommands_;
    PickerModel pickerModel_;
    PickerList picker_;
    FeeSaving saving_;
    FeeDeletion deletion_;
    ScreenCommands commands_;
    StudentFinder finder_;
    ScreenOpening opening_;
    ChoiceMemory* memory_ = nullptr;
    StudentFindBox* findBox_ = nullptr;  // made at the first 查詢
    KeyLockPanels* keyLocks_;
    // While a handler runs (Running()) the controls' own signals are not input, nor are they
    // while the state is being shown.
    bool showing_ = false;
};
