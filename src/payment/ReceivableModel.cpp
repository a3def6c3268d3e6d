/*
 * Turns a receivable into the texts, alignment and colour of its table row.
 */
#include "ReceivableModel.h"

#include "fees/FeeWays.h"
#include "look/VbColor.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

ReceivableModel::ReceivableModel(QObject* parent)
    : RowListModel({QStringLiteral("收費年月"), QStringLiteral("班級"), QStringLiteral("收費方式"),
                    QStringLiteral("應收金額"), QStringLiteral("已入帳"),
                    QStringLiteral("未繳金額"), QStringLiteral("代收代付")},
                   parent) {}

QVariant ReceivableModel::Cell(const Receivable& row, int column, int role) const {
    // Relies on the enum's order: Amount and the columns after it hold money. A text column added
    // behind them would be aligned right as well.
    if (role == Qt::TextAlignmentRole)
        return column >= Amount ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignCenter);
    // Only an amount still owed is coloured; a way paid in full or overpaid falls through to the
    // empty answer below.
    if (role == Qt::ForegroundRole && column == Open && row.Open() > 0) return ScreenColor::DarkRed;
    if (role != Qt::DisplayRole) return {};
    switch (column) {
        case FeeMonth:
            return SlashYearMonth(AdToRocYearMonth(row.key.month.FeeMonth));
        case ClassKey:
            return row.key.month.ClassKey;
        case FeeWay:
            return FeeWayName(row.key.way);
        case Amount:
            return FormatAmount(row.receivable);
        case Posted:
            return FormatAmount(row.posted);
        case Open:
            return FormatAmount(row.Open());
        case OnBehalf:
            // Zero is left blank here, while the other three money columns show it.
            return row.onBehalf != 0 ? FormatAmount(row.onBehalf) : QString();
        default:
            return {};
    }
}
