/*
 * Builds the message about students whose fee lines exceed a notice, one line for each, parted by
 * carriage returns.
 */
#include "FeeNotice.h"

QString LeftOutMessage(const NoticeSet& set) {
    if (set.leftOut.isEmpty()) return {};
    QString text = QStringLiteral("下列學生 %1 的費用超過通知單可印的 %2 筆，未列印：")
                       .arg(set.feeMonth)
                       .arg(MaxNoticeLines);
    for (const LeftOutNotice& student : set.leftOut) {
        // MoreThanShown is -1, a marker and not a count, so it must not reach the number format.
        const QString count = student.lines == LeftOutNotice::MoreThanShown
                                  ? QStringLiteral("30 筆以上")
                                  : QStringLiteral("%1 筆").arg(student.lines);
        text += QStringLiteral("\r%1 %2（%3）").arg(student.studNo, student.name, count);
    }
    return text + QStringLiteral("\r請至學生應收費用維護中整理費用後再列印。");
}
