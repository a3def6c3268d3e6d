/*
 * Holds the rows of the chosen class month and runs the work done on them. ReadGrid loads them for
 * the current selection; Fill plans, asks, writes and loads them again, and the exports use them
 * as last read. A change made through Selection() does not touch the rows, so the caller must
 * follow it with ReadGrid, or the rows and the chosen class no longer belong together.
 */
#include "ClassView.h"

#include "ClassExport.h"
#include "FillRun.h"
#include "FillText.h"
#include "OwedPdf.h"
#include "launcher/ProgramLauncher.h"
#include "look/StatusReport.h"
#include "startup/ProgramHandOver.h"
#include "startup/RunContext.h"
#include "text/Dialogs.h"

ClassView::ClassView(RunContext& run, Dialogs& dialogs, StatusReport& status, Clock now)
    : run_(run),
      dialogs_(dialogs),
      status_(status),
      now_(std::move(now)),
      selection_(run.Db(), run.BranchCode, dialogs) {}

void ClassView::Load() {
    selection_.Load(now_().date());
}

void ClassView::ReadGrid() {
    const QString classKey = selection_.ChosenClass().key;
    if (classKey.isEmpty()) {
        // Emptied rather than left, so that Fill and the exports do not work on the students of an
        // earlier class.
        rows_.clear();
        return;
    }
    status_.ReportStatus(StatusText::RosterQuery);
    rows_ = ReadClassMonth(run_.Db(), run_.BranchCode, classKey, selection_.ChosenFeeMonth());
    status_.ReportStatus(QString());
}

ClassMonthTitle ClassView::Title() const {
    const ClassEntry chosen = selection_.ChosenClass();
    return {run_.BranchCode, chosen.key, chosen.name, selection_.ChosenMonth()};
}

QList<StudentRow> ClassView::Chosen(const QStringList& students) const {
    // An empty list means the whole grid, not nobody. Otherwise the rows come in grid order, and
    // numbers that are not in the grid are dropped.
    if (students.isEmpty()) return rows_;
    QList<StudentRow> chosen;
    for (const StudentRow& row : rows_)
        if (students.contains(row.studNo)) chosen.append(row);
    return chosen;
}

void ClassView::Fill(const FillSource& source, const QStringList& students, const Confirm& confirm,
                     const ProgressStart& start, const std::function<bool(int)>& progress) {
    const ClassEntry chosen = selection_.ChosenClass();
    if (chosen.key.isEmpty() || rows_.isEmpty()) {
        dialogs_.Show(QStringLiteral("請先選擇有學生的班級"), QStringLiteral("檢查"),
                      MsgIcon::Information);
        return;
    }
    // Checked before anything is planned: the first picked line without a fee way of 1, 2 or 3 is
    // named to the person and the whole fill ends there.
    for (const MonthLine& line : source.picked)
        if (line.way != u"1" && line.way != u"2" && line.way != u"3") {
            dialogs_.Show(QStringLiteral("%1 %2，請輸入期／月收!!").arg(line.listedKind, line.name),
                          QStringLiteral("檢查"), MsgIcon::None);
            return;
        }
    const QString feeMonth = selection_.ChosenFeeMonth();
    status_.ReportStatus(StatusText::RosterQuery);
    // The same plan is previewed and then handed to FillRun, so the person confirms the list that
    // the writing starts from.
    const QList<StudentFill> plan =
        PlanClass(run_.Db(), run_.BranchCode, chosen.key, feeMonth, Chosen(students), source);
    status_.ReportStatus(QString());
    QStringList lines;
    int filling = 0;
    for (const StudentFill& fill : plan) {
        lines.append(FillLine(fill));
        filling += fill.Fills();
    }
    const QString what =
        source.copyPrevious ? QStringLiteral("複製上月費用") : QStringLiteral("套用費用");
    // The two counts add up to the plan: with 30 students of whom 28 would be filled, the title
    // says 28 to write and 2 skipped.
    const QString title = QStringLiteral("%1 %2 %3：將寫入 %4 位學生，略過 %5 位")
                              .arg(what, chosen.key, selection_.ChosenMonth())
                              .arg(filling)
                              .arg(plan.size() - filling);
    // confirm comes first in the test, so the preview is shown even when there is nothing to fill
    // and the person can read the line of each student.
    if (!confirm(title, lines) || filling == 0) {
        ReadGrid();  // the preview read the months as they are now: so does the grid
        return;
    }
    // `start` may be left empty; calling an empty std::function would throw. The total is the size
    // of the plan, skipped students included.
    if (start) start(static_cast<int>(plan.size()));
    const QList<FillResult> results = FillRun(run_.Db(), run_.BranchCode, run_.UserId, now_)
                                          .Run(chosen.key, feeMonth, source, plan, progress);
    // Told before the grid is read again: that read may fail as the writing did.
    dialogs_.Show(FillReport(results), what, MsgIcon::Information);
    ReadGrid();
}

// Waits for the other program and then reads the grid again, since fees may have been changed
// there. Without a class or a student nothing is started.
void ClassView::OpenFeeScreen(const QString& studNo) {
    const ClassEntry chosen = selection_.ChosenClass();
    if (chosen.key.isEmpty() || studNo.isEmpty()) return;
    const QString tokens =
        QStringList{run_.UserId, run_.CmdToken2, run_.BranchCode, run_.CmdToken4}.join(u' ');
    // The four words go on the command line, while month, class and student travel beside them as
    // NAME=value entries. The month is given in its shown form, not as YYYYMM.
    RunAndWait(
        run_.AppDir + QStringLiteral("TF40110"), tokens,
        {FeeScreenFeeMonthVariable + (u'=' + selection_.ChosenMonth()),
         FeeScreenClassVariable + (u'=' + chosen.key), FeeScreenStudentVariable + (u'=' + studNo)});
    ReadGrid();
}

bool ClassView::ExportGrid(const QString& path) {
    if (WriteFile(path, GridCsv(rows_))) return true;
    TellNotWritten(path);
    return false;
}

bool ClassView::ExportOwed(const QString& path) {
    // The date comes from now_, so a clock passed to the constructor also decides the date handed
    // to the PDF.
    if (WriteOwedPdf(path, Title(), rows_, now_().date())) return true;
    TellNotWritten(path);
    return false;
}

// Shared by both exports, which then return false: the caller need not tell the person again.
void ClassView::TellNotWritten(const QString& path) {
    dialogs_.Show(QStringLiteral("無法寫入檔案 %1").arg(path), QStringLiteral("檢查"),
                  MsgIcon::Error);
}
