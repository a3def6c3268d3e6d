/*
 * Collects the statements that remove a student month from the line and summary tables; the
 * deletes take effect only when the caller runs the list.
 */
#include "MonthDeletion.h"

#include "ProcessingFlag.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

SqlStatement DeleteFrom(QStringView table, const QString& branch, const StudentMonth& key) {
    SqlStatement sql;
    sql << u"Delete From " << table << u"  Where STUD_NO = " << SqlText{key.StudNo}
        << u"  AND BRANCH=" << SqlText{branch} << u"  AND CLASS_NO = " << SqlText{key.ClassKey}
        << u"  AND FEE_YM = " << SqlText{key.FeeMonth} << u" ";
    return sql;
}

}  // namespace

SqlStatements StudentMonthDeletion(Gateway& db, const QString& branch, const StudentMonth& key) {
    SqlStatements writes;
    // The count comes from the stored lines, so it must be taken before the delete below has run;
    // afterwards it would be 0 and the flag would not be reset.
    if (StoredZ1Lines(db, branch, key) > 0)
        writes.append(ResetProcessingFlag(branch, key.ClassKey, key.StudNo));
    writes.append(DeleteFrom(u"TFT08", branch, key));
    writes.append(DeleteFrom(u"TFM05", branch, key));
    return writes;
}
