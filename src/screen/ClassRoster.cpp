#include "ClassRoster.h"

#include "ClassLists.h"
#include "FeeLines.h"
#include "RosterModel.h"
#include "SavePrompt.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "text/RocCalendar.h"

void ClassRoster::LoadRoster() {
    const StatusReport::Working working(context_.status);
    context_.status.ReportStatus(StatusText::RosterQuery);
    roster_.Clear();
    context_.state.RosterRow = 0;
    const int chosen = ReadRoster();
    if (roster_.DataRows() == 0) roster_.AppendRow({});
    ChooseRow(chosen);
    ShowStudent(chosen);
    context_.status.ReportStatus(QString());
}

// Appends the statement's rows; answers the row to choose: the last one whose name is the
// name shown so far, else the first. With no name shown there is nobody to choose again, so
// a student without a name is not taken for the one shown before.
int ClassRoster::ReadRoster() {
    const ScreenState& state = context_.state;
    int chosen = 1;
    QList<RosterModel::Cells> rows;
    for (const RosterEntry& student :
         ReadClassRoster(context_.db, context_.branch, state.ChosenClassKey(),
                         RocYearMonthToAd(state.txtFEE_YM))) {
        rows.append({student.studNo, student.name, SlashDate(AdToRocDate(student.startDate))});
        if (!state.txtNAME_CHI.isEmpty() && state.txtNAME_CHI == student.name)
            chosen = roster_.DataRows() + static_cast<int>(rows.size());
    }
    roster_.AppendRows(rows);
    return chosen;
}

// Making a row current raises the row-change handling, as the person's choice would.
void ClassRoster::ChooseRow(int row) {
    if (row == context_.state.RosterRow) return;
    RowChanged(row);
}

void ClassRoster::ShowStudent(int row) {
    ScreenState& state = context_.state;
    const RosterModel::Cells& cells = roster_.Row(row);
    state.txtSTUD_NO = cells.at(RosterModel::StudNo);
    state.txtNAME_CHI = cells.at(RosterModel::Name);
    state.txtSTART_DATE = cells.at(RosterModel::StartDate);
}

void ClassRoster::RowChanged(int row) {
    ScreenState& state = context_.state;
    const bool student =
        row >= 1 && row <= roster_.DataRows() && !roster_.Row(row).at(RosterModel::Name).isEmpty();
    if (student && row != state.RosterRow && savePrompt_ && !savePrompt_->AskSaveChanges()) return;
    state.RosterRow = row;
    if (!student) return;
    const StatusReport::Working working(context_.status);
    ShowStudent(row);
    feeLines_.LoadFeeLines();
    feeLines_.ComputeTotals();
}
