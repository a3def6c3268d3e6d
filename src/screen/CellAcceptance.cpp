#include "CellAcceptance.h"

#include "FeeKindLookup.h"
#include "FeeLines.h"
#include "ScreenContext.h"
#include "ScreenState.h"
#include "fees/FeeLineTable.h"
#include "text/Dialogs.h"
#include "text/TextRoutines.h"

const QString& CellAcceptance::UnknownFeeKind() {
    static const QString text = QStringLiteral("費用項目錯誤!!!");
    return text;
}

bool CellAcceptance::Accept(int row, int gridColumn, const QString& edited) {
    const int column = gridColumn + 1;
    const QString earlier = table_.Cell(row, column);
    const QString typed = NzText(edited);
    const QString upper = typed.toUpper();
    // Looked up before the line changes: when the database fails, the line stays as it was,
    // whole, and the error reaches the handler.
    QString found;
    if (column == FeeLineTable::FeeKind && !typed.isEmpty())
        found = LookupFeeKind(context_, QStringLiteral("FEE_KIND_DESC;FEE_WAY;FEE_AMT;FEE_KIND"),
                              upper);
    table_.Cell(row, column) = typed;
    context_.state.Changed = 1;
    if (typed.isEmpty()) {
        if (column == FeeLineTable::FeeKind) table_.ClearLine(row);
    } else {
        switch (column) {
            case FeeLineTable::FeeKind:
                AcceptFeeKind(row, typed, upper, found);
                break;
            case FeeLineTable::Amount:
            case FeeLineTable::Discount:
                if (!AcceptNumber(row, column, upper, earlier)) return false;
                break;
            default:
                table_.Cell(row, column) = upper;
        }
    }
    feeLines_.ComputeTotals();
    return true;
}

// Codes beginning with Z are given by the system: refused, the rest of the line untouched.
// A code found is kept as the branch's fee kinds hold it, whatever case it was typed in: the
// stored line must meet its fee kind again on a database that compares codes exactly. A code
// not found stays as typed, marked.
void CellAcceptance::AcceptFeeKind(int row, const QString& typed, const QString& upper,
                                   QString found) {
    if (upper.startsWith(u'Z')) {
        context_.dialogs.Show(QStringLiteral("此代碼由電腦自動給予,不可輸入"), QString(),
                              MsgIcon::None);
        table_.Cell(row, FeeLineTable::FeeKind).clear();
        return;
    }
    const QString name = NextToken(found, QStringLiteral(";"));
    table_.Cell(row, FeeLineTable::FeeKind) = typed;
    if (name.isEmpty()) {
        table_.Cell(row, FeeLineTable::FeeName) = UnknownFeeKind();
        table_.Cell(row, FeeLineTable::FeeWay).clear();
        table_.Cell(row, FeeLineTable::Amount).clear();
        return;
    }
    table_.Cell(row, FeeLineTable::FeeName) = name;
    table_.Cell(row, FeeLineTable::FeeWay) = NextToken(found, QStringLiteral(";"));
    table_.Cell(row, FeeLineTable::Amount) = NextToken(found, QStringLiteral(";"));
    table_.Cell(row, FeeLineTable::FeeKind) = found;
}

// A discount is held as zero or a negative amount. A refused text leaves the table as it was:
// it never holds a number the person did not confirm.
bool CellAcceptance::AcceptNumber(int row, int column, const QString& upper,
                                  const QString& earlier) {
    QString& cell = table_.Cell(row, column);
    if (!IsNumericText(upper)) {
        cell = earlier;
        context_.dialogs.Show(QStringLiteral("請輸入數字"), QStringLiteral("注意"), MsgIcon::None);
        return false;
    }
    double value = AmountValue(upper);
    if (column == FeeLineTable::Discount && value > 0) value = -value;
    cell = FormatAmount(value);
    return true;
}
