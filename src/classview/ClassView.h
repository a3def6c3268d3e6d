#pragma once

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>

#include "ClassExport.h"
#include "ClassMonth.h"
#include "ClassSelection.h"
#include "FillPlan.h"

class Dialogs;
class StatusReport;
struct RunContext;

// The class overview's logic: the chosen class month's students and figures, filling the month
// for many students at once, handing a student over to the fee screen, exporting. Speaks to the
// person only through `Dialogs` and the functions it is given.
class ClassView {
  public:
    using Clock = std::function<QDateTime()>;
    // Shows the preview's lines under the title; true when the person confirms.
    using Confirm = std::function<bool(const QString& title, const QStringList& lines)>;
    // Told the number of students to write before the first, then (by FillRun) after each.
    using ProgressStart = std::function<void(int total)>;

    ClassView(RunContext& run, Dialogs& dialogs, StatusReport& status,
              Clock now = &QDateTime::currentDateTime);

    // The month list of the day, the current month, no class chosen yet.
    void Load();
    ClassSelection& Selection() { return selection_; }
    // The chosen class's students and their figures read again; no class: no students.
    void ReadGrid();
    const QList<StudentRow>& Rows() const { return rows_; }
    ClassMonthTitle Title() const;

    // 複製上月費用 / 套用費用 for the students numbered (all of the grid when empty): the
    // preview, and after the person's confirmation the writing, student by student, with
    // `progress` told after each (false: stop there). The person is told who was written,
    // skipped and not written; the grid is read again.
    void Fill(const FillSource& source, const QStringList& students, const Confirm& confirm,
              const ProgressStart& start, const std::function<bool(int)>& progress);

    // The fee screen on the student, with the month and class on screen; the grid is read again
    // once it has ended.
    void OpenFeeScreen(const QString& studNo);

    bool ExportGrid(const QString& path);
    bool ExportOwed(const QString& path);

  private:
    QList<StudentRow> Chosen(const QStringList& students) const;
    void TellNotWritten(const QString& path);

    RunContext& run_;
    Dialogs& dialogs_;
    StatusReport& status_;
    Clock now_;
    ClassSelection selection_;
    QList<StudentRow> rows_;
};
