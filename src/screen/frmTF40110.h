#pragma once

#include <QDate>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "BusyPointer.h"
#include "CommandWindow.h"
#include "FeeGridModel.h"
#include "FeeLineTable.h"
#include "FeeScreenLogic.h"
#include "RosterModel.h"
#include "ScreenCommands.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "ScreenWidgets.h"
#include "StatusReport.h"
#include "layout/FormResizer.h"

class ChoiceMemory;
class Dialogs;
class KeyLockPanels;
class StudentFindBox;
struct RunContext;

// The fee window. It shows the screen's state in its controls, hands the person's edits and
// choices to the screen's logic, and shows the state again when a handler has run.
class frmTF40110 : public QMainWindow, private StatusPanel, private CommandWindow {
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
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowNow(const QString& text) override;
    void ShowBusy(bool busy) override;
    void CommitGridEdit() override;
    int CurrentFeeRow() const override;
    void HideWindow() override;
    void ShowWindow() override;
    void EndProgram() override;
    void ConnectCommands();
    void Handle(const std::function<void()>& handler);
    void ShowState();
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

    Dialogs& dialogs_;
    Clock today_;
    ScreenState state_;
    FeeLineTable table_;
    FeeGridModel feeGrid_;
    RosterModel roster_;
    ScreenWidgets w_;
    StatusReport status_;
    ScreenContext context_;
    FeeScreenLogic logic_;
    ScreenCommands commands_;
    ChoiceMemory* memory_ = nullptr;
    StudentFindBox* findBox_ = nullptr;  // made at the first 查詢
    FormResizer resizer_;
    KeyLockPanels* keyLocks_;
    std::optional<BusyPointer> busy_;  // while the logic works
    int busyDepth_ = 0;
    bool running_ = false;  // a handler is running: the controls' own signals are not input
    bool showing_ = false;  // the state is being shown: changes of the controls are not input
};
