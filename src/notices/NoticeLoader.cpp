/*
 * Collects the notices of one class and month. LoadNotices walks the class roster, reads each
 * wanted student's month as the fee screen shows it, and sorts it by its number of lines into
 * notices to print or students left out; NoticeOf turns a printable month into formatted texts.
 */
#include "NoticeLoader.h"

#include "ClassLists.h"
#include "FeeTotals.h"
#include "ShownStudentMonth.h"
#include "StatusReport.h"
#include "text/RocCalendar.h"
#include "text/TextRoutines.h"

namespace {

// The student's month as the fee screen shows and totals it.
FeeNotice NoticeOf(const RosterEntry& student, ShownStudentMonth& month) {
    const QString received = month.ReceivedTotal();
    const FeeTotals totals = ComputeTotals(month.table, received);
    FeeNotice notice{student.studNo, student.name,      {},       month.remark,
                     totals.ways,    totals.receivable, received, totals.open};
    const FeeLineTable& table = month.table;
    // Rows count from 1, and the whole table is searched because an unused row is skipped, not
    // taken as the end.
    for (int row = 1; row <= FeeLineTable::MaxFeeLines; ++row) {
        if (!table.InUse(row)) continue;
        auto cell = [&](FeeLineTable::Column column) { return table.Cell(row, column); };
        notice.lines.append({cell(FeeLineTable::FeeKind), cell(FeeLineTable::FeeName),
                             cell(FeeLineTable::FeeWay), cell(FeeLineTable::Amount),
                             cell(FeeLineTable::Discount), cell(FeeLineTable::LineTotal),
                             cell(FeeLineTable::LineRemark)});
    }
    return notice;
}

}  // namespace

NoticeSet LoadNotices(Gateway& db, const QString& branch, StatusReport& status,
                      const NoticeRequest& request) {
    NoticeSet set{branch, request.classKey, request.className, SlashYearMonth(request.feeMonth), {},
                  {}};
    const QString feeMonth = RocYearMonthToAd(request.feeMonth);
    for (const RosterEntry& student : ReadClassRoster(db, branch, request.classKey, feeMonth)) {
        if (!request.studNo.isEmpty() && student.studNo != request.studNo) continue;
        status.ReportStatus(StatusText::FeeQuery);
        ShownStudentMonth month =
            ReadShownStudentMonth(db, branch, {request.classKey, feeMonth, student.studNo});
        // Clearing the text lets the next student's query show it again, since StatusReport
        // ignores a text equal to the current one.
        status.ReportStatus(QString());
        const int lines = month.unshown ? LeftOutNotice::MoreThanShown : month.LinesInUse();
        if (lines == 0) continue;
        // A month of 12 lines is still printed and one of 13 is left out. The marker -1 needs its
        // own test, as it would pass for a small count.
        if (lines > MaxNoticeLines || lines == LeftOutNotice::MoreThanShown)
            set.leftOut.append({student.studNo, student.name, lines});
        else
            set.notices.append(NoticeOf(student, month));
    }
    return set;
}
