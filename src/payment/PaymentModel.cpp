/*
 * Turns a posted payment into the texts and alignment of its table row, with dates shown in the
 * ROC calendar.
 */
#include "PaymentModel.h"

#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

// The headings follow the order of the Column enum, by which Cell picks its values.
PaymentModel::PaymentModel(QObject* parent)
    : RowListModel({QStringLiteral("序號"), QStringLiteral("繳費日期"), QStringLiteral("金額"),
                    QStringLiteral("經手人"), QStringLiteral("登錄時間")},
                   parent) {}

QVariant PaymentModel::Cell(const Payment& row, int column, int role) const {
    if (role == Qt::TextAlignmentRole)
        return column == Amount ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return {};
    switch (column) {
        case Seq:
            return row.seq;
        case PayDate:
            return SlashDate(AdToRocDate(row.payDate));
        case Amount:
            return FormatAmount(row.amount);
        case Clerk:
            return row.clerk;
        case Entered:
            // Without an entry date the cell stays blank instead of showing a lone colon. A time
            // of 143005 is shown as 14:30.
            if (row.entryDate.isEmpty()) return QString();
            return SlashDate(AdToRocDate(row.entryDate)) + u' ' + row.entryTime.left(2) + u':' +
                   row.entryTime.mid(2, 2);
        default:
            return {};
    }
}
