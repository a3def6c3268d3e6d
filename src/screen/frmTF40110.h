#pragma once

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

#include "CommandWindow.h"
#include "FeeGridModel.h"
#include "FeeScreenLogic.h"
#include "RosterModel.h"
#include "ScreenCommands.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "ScreenWidgets.h"
#include "fees/FeeLineTable.h"
#include "look/SuiteWindow.h"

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
    // After every handler, errors included, the grid shows the fee line table as the handler
    // left it and the fee month and class are remembered. The logic shows the busy pointer
    // itself, through the status seam, where it works.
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
    FeeScreenLogic logic_;
    ScreenCommands commands_;
    ChoiceMemory* memory_ = nullptr;
    StudentFindBox* findBox_ = nullptr;  // made at the first 查詢
    KeyLockPanels* keyLocks_;
    // While a handler runs (Running()) the controls' own signals are not input, nor are they
    // while the state is being shown.
    bool showing_ = false;
};
