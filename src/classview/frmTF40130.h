#pragma once

#include <functional>

#include "ClassGridModel.h"
#include "ClassView.h"
#include "look/SuiteWindow.h"

class Dialogs;
class QComboBox;
class QLabel;
class QRadioButton;
class StudentGridView;
struct RunContext;

// The class overview window: fee month and class chosen above, the class's students with their
// month's figures in the grid, the class's totals below, and the commands that fill the month
// for many students, export and open the fee screen on a student.
class frmTF40130 : public SuiteWindow {
    Q_OBJECT
  public:
    // What the person's choices in dialogs of their own come to; tests give their own.
    struct Choosers {
        ClassView::Confirm confirm;
        std::function<QList<MonthLine>(const QList<MonthLine>& kinds)> pickLines;
        std::function<QString(const QString& suggested, const QString& filter)> chooseFile;
    };

    frmTF40130(RunContext& run, Dialogs& dialogs,
               ClassView::Clock now = &QDateTime::currentDateTime, Choosers choosers = {},
               QWidget* parent = nullptr);

    // The window's load: centred, resizing set up, the lists filled.
    void Load();
    // Opens on the month and class another program handed over; the window as loaded when
    // they are not found.
    void OpenOn(const QString& shownMonth, const QString& classKey);

    void CopyPrevious();
    void ApplyFees();
    void ExportCsv();
    void ExportPdf();
    void OpenStudent(int row);

    ClassView& View() { return view_; }
    ClassGridModel& Grid() { return grid_; }

  private:
    // Every choice reads the grid again: the class's month as it is stored now.
    void Run(const std::function<void()>& handler) override;
    void ShowState() override;
    QStringList ChosenStudents() const;
    void Fill(const FillSource& source);
    void Export(const QString& what, const QString& suffix, const QString& filter,
                const std::function<bool(const QString&)>& write);

    RunContext& run_;
    Choosers choosers_;
    ClassView view_;
    ClassGridModel grid_;
    QComboBox* cboFEE_YM_;
    QRadioButton* optON_DUTY_;
    QRadioButton* optOFF_DUTY_;
    QComboBox* cboCLASS_;
    StudentGridView* grdSTUDENTS_;
    QLabel* lblTOTAL_;
    QLabel* lblCHOSEN_;
};
