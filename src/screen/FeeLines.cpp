#include "FeeLines.h"

#include <QStringBuilder>
#include <algorithm>

#include "FeeGridModel.h"
#include "FeeLineStatements.h"
#include "FeeLineTable.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "StatusReport.h"
#include "UnshownFeeLines.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "text/Dialogs.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

// An amount field as the grid shows it; a null field leaves the cell empty.
QString AmountText(const QVariant& field) {
    if (field.isNull()) return {};
    return FormatAmount(TextValue(NzText(field)));
}

}  // namespace

// The class whose lines saving replaces: a roster left shown while the class box holds no
// entry (typed over, or dropped by the on-roll choice) still belongs to it.
StudentMonth FeeLines::CurrentStudentMonth() const {
    const ScreenState& state = context_.state;
    return {state.txtCLASS_NO, RocYearMonthToAd(state.txtFEE_YM), state.txtSTUD_NO};
}

void FeeLines::LoadFeeLines() {
    ScreenState& state = context_.state;
    context_.status.ReportStatus(StatusText::FeeQuery);
    table_.Clear();
    state.txtREMK.clear();
    if (state.txtSTUD_NO.isEmpty()) {
        state.txtPAY_AMT1 = state.txtPAY_AMT2 = state.txtPAY_AMT3 = QStringLiteral("0");
        state.txtPAY_AMT_TOT = QStringLiteral("0");
        state.UnshownLines.reset();
        state.LoadedMonth = {};
        state.Changed = 0;
        context_.status.ReportStatus(QString());
        grid_.ReRead();
        return;
    }
    const StudentMonth key = CurrentStudentMonth();
    // Read before the lines: whatever is written after it makes the next save compare unequal.
    state.LoadedMonth = ReadStudentMonth(context_.db, context_.branch, key);
    const int listedLines = ReadLines(FeeLineStatement(context_.branch, key));
    const QStringList unlisted = ReadUnlistedKinds(UnlistedLinesStatement(context_.branch, key));
    ShowReceived(state.LoadedMonth.payments);
    state.txtPAY_AMT_TOT = FormatAmount(
        TextValue(state.txtPAY_AMT1) + TextValue(state.txtPAY_AMT2) + TextValue(state.txtPAY_AMT3));
    state.Changed = 0;
    context_.status.ReportStatus(QString());
    grid_.Repaint();
    WarnUnshownLines(listedLines, unlisted);
}

// Fills the table from the fee-line statement; answers how many lines are stored, which
// may be more than the table holds.
int FeeLines::ReadLines(const QString& statement) {
    QString sql = statement;
    context_.db.OpenResultSet(sql);
    const auto result = context_.db.ResultSet();
    int n = 0;
    for (; !result->Eof(); result->MoveNext()) {
        if (++n > FeeLineTable::MaxFeeLines) continue;  // counted, not shown
        table_.Cell(n, FeeLineTable::FeeKind) = NzText(result->Field(0));
        table_.Cell(n, FeeLineTable::FeeName) = NzText(result->Field(1));
        table_.Cell(n, FeeLineTable::FeeWay) = NzText(result->Field(2));
        table_.Cell(n, FeeLineTable::Amount) = AmountText(result->Field(3));
        table_.Cell(n, FeeLineTable::Discount) = AmountText(result->Field(4));
        table_.Cell(n, FeeLineTable::LineTotal) = AmountText(result->Field(5));
        table_.Cell(n, FeeLineTable::LineRemark) = NzText(result->Field(7));
        if (n == 1) context_.state.txtREMK = NzText(result->Field(6));
    }
    context_.db.ReleaseDataObjects();
    return n;
}

QStringList FeeLines::ReadUnlistedKinds(const QString& statement) {
    QString sql = statement;
    context_.db.OpenResultSet(sql);
    const auto result = context_.db.ResultSet();
    QStringList kinds;
    for (; !result->Eof(); result->MoveNext()) kinds.append(NzText(result->Field(0)));
    context_.db.ReleaseDataObjects();
    return kinds;
}

// The received boxes show the payments themselves (TFT09), as the save checks them.
void FeeLines::ShowReceived(const StudentMonthSnapshot::Rows& payments) {
    ScreenState& state = context_.state;
    state.txtPAY_AMT1 = state.txtPAY_AMT2 = state.txtPAY_AMT3 = QStringLiteral("0");
    for (const QVector<QVariant>& row : payments) {
        const QString way = NzText(row.value(0));
        QString* received = way == QStringLiteral("1")   ? &state.txtPAY_AMT1
                            : way == QStringLiteral("2") ? &state.txtPAY_AMT2
                            : way == QStringLiteral("3") ? &state.txtPAY_AMT3
                                                         : nullptr;
        if (received && !row.value(1).isNull())
            *received = PlainNumber(TextValue(NzText(row.value(1))));
    }
}

// Lines the grid does not show are counted with those it shows. The person is told once for
// the student month as it was found, and the month is remembered so that it is not saved over.
void FeeLines::WarnUnshownLines(int listedLines, const QStringList& unlistedKinds) {
    ScreenState& state = context_.state;
    const std::optional<UnshownFeeLines> before = state.UnshownLines;
    const int beyondGrid = std::max(0, listedLines - FeeLineTable::MaxFeeLines);
    if (beyondGrid == 0 && unlistedKinds.isEmpty()) {
        state.UnshownLines.reset();
        return;
    }
    state.UnshownLines =
        UnshownFeeLines{CurrentStudentMonth(), listedLines + static_cast<int>(unlistedKinds.size()),
                        beyondGrid, unlistedKinds};
    if (before == state.UnshownLines) return;
    context_.dialogs.Show(UnshownLinesNotice(*state.UnshownLines), QStringLiteral("注意"),
                          MsgIcon::Warning);
}

void FeeLines::ComputeTotals() {
    ScreenState& state = context_.state;
    double t1 = 0, t2 = 0, t3 = 0;
    for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) {
        if (!table_.InUse(row)) continue;
        QString& total = table_.Cell(row, FeeLineTable::LineTotal);
        total = FormatAmount(AmountValue(table_.Cell(row, FeeLineTable::Amount)) +
                             AmountValue(table_.Cell(row, FeeLineTable::Discount)));
        const QString& way = table_.Cell(row, FeeLineTable::FeeWay);
        double* sum = way == QStringLiteral("1")   ? &t1
                      : way == QStringLiteral("2") ? &t2
                      : way == QStringLiteral("3") ? &t3
                                                   : nullptr;
        if (sum) *sum = RoundHalfEven(*sum + AmountValue(total));
    }
    state.txtTOT1_AMT = FormatAmount(t1);
    state.txtTOT2_AMT = FormatAmount(t2);
    state.txtTOT3_AMT = FormatAmount(t3);
    state.txtTOT12_AMT = FormatAmount(t1 + t2 + t3);
    state.txtGRAND_TOT =
        FormatAmount(AmountValue(state.txtTOT12_AMT) - AmountValue(state.txtPAY_AMT_TOT));
    grid_.ReRead();
}
