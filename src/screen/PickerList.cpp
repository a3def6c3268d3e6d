#include "PickerList.h"

#include <cmath>
#include <utility>

#include "CellAcceptance.h"
#include "FeeKindLookup.h"
#include "FeeLineTable.h"
#include "FeeLines.h"
#include "PickerModel.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "data/ResultRows.h"
#include "text/TextRoutines.h"

namespace {

// "#,###": as "#,##0", but nothing for an amount that rounds to zero.
QString UsualAmount(const QString& text) {
    const double value = TextValue(text);
    return std::round(value) == 0 ? QString() : FormatAmount(value);
}

}  // namespace

SqlStatement PickerStatement(const QString& branch, const QString& prefix) {
    SqlStatement sql;
    sql << u"SELECT FEE_KIND,FEE_KIND_DESC FROM TFC05 WHERE BRANCH=" << SqlText{branch}
        << u" AND {FN SUBSTRING(FEE_KIND,1,1)}<>'Z'";
    if (!prefix.isEmpty()) sql << u" AND FEE_KIND LIKE " << SqlText{NzText(prefix + u'%')};
    sql << u" ORDER BY FEE_KIND";
    return sql;
}

// Listed before the line changes: when the list statement fails, the line stays as it was.
void PickerList::Open(int row, int gridColumn, const QString& cellText) {
    const StatusReport::Working working(context_.status);
    LoadPickerList(PickerStatement(context_.branch, cellText));
    QString& cell = table_.Cell(row, gridColumn + 1);
    typed_.reset();
    if (cell != cellText) typed_ = TypedText{row, gridColumn, cellText, cell};
    cell = cellText;
    context_.state.PickerColumn = static_cast<short>(gridColumn);
}

void PickerList::LoadPickerList(const SqlStatement& statement) {
    QList<PickerEntry> entries;
    ForEachRow(context_.db, statement, [&](const SharedResultSet& row) {
        entries.append({NzText(row.Field(0)), NzText(row.Field(1))});
    });
    entries.append(PickerEntry{});
    model_.SetColour(context_.state.PickerColor);
    model_.SetEntries(entries);
}

int PickerList::PickerRowCount() const {
    return model_.rowCount();
}

// Looked up before the line changes: when the database fails, the line stays as it was.
void PickerList::Choose(int pickerRow, int row) {
    PutBackEarlier();
    const PickerEntry chosen = model_.Entries().value(pickerRow);
    const int column = context_.state.PickerColumn + 1;
    QString found;
    if (column == FeeLineTable::FeeKind)
        found = LookupFeeKind(context_, QStringLiteral("FEE_WAY;FEE_AMT"), chosen.code);
    table_.Cell(row, column) = chosen.code;
    table_.Cell(row, column + 1) = chosen.name;
    if (column == FeeLineTable::FeeKind) {
        table_.Cell(row, FeeLineTable::FeeWay) = NextToken(found, QStringLiteral(";"));
        table_.Cell(row, FeeLineTable::Amount) = UsualAmount(NextToken(found, QStringLiteral(";")));
    }
    context_.state.Changed = 1;
    feeLines_.ComputeTotals();
}

void PickerList::Dismiss() {
    if (!typed_) return;
    const TypedText typed = *typed_;
    PutBackEarlier();
    acceptance_.Accept(typed.row, typed.gridColumn, typed.text);
}

// The text the cell held before the list opened goes back into the line, so that a choice or
// a typed text whose look-up fails leaves the line as it was, never the typed code over it.
void PickerList::PutBackEarlier() {
    if (!typed_) return;
    const TypedText typed = *std::exchange(typed_, std::nullopt);
    table_.Cell(typed.row, typed.gridColumn + 1) = typed.earlier;
}
