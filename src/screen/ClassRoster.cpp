#include "ClassRoster.h"

#include <QStringBuilder>

#include "BusyPointer.h"
#include "ClassLists.h"
#include "FeeLines.h"
#include "RosterModel.h"
#include "SavePrompt.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

void ClassRoster::LoadRoster() {
    BusyPointer busy;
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
    QString sql =
        RosterStatement(context_.branch, state.ChosenClassKey(), RocYearMonthToAd(state.txtFEE_YM));
    context_.db.OpenResultSet(sql);
    const auto result = context_.db.ResultSet();
    int chosen = 1;
    QList<RosterModel::Cells> rows;
    for (; !result->Eof(); result->MoveNext()) {
        RosterModel::Cells& cells = rows.emplace_back();
        for (int field = 0; field < RosterModel::ColumnCount; ++field)
            if (!result->IsNull(field)) cells.at(field) = NzText(result->Field(field));
        QString& start = cells.at(RosterModel::StartDate);
        start = SlashDate(AdToRocDate(start));
        if (!state.txtNAME_CHI.isEmpty() && state.txtNAME_CHI == cells.at(RosterModel::Name))
            chosen = roster_.DataRows() + static_cast<int>(rows.size());
    }
    context_.db.ReleaseDataObjects();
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
    BusyPointer busy;
    ShowStudent(row);
    feeLines_.LoadFeeLines();
    feeLines_.ComputeTotals();
}
