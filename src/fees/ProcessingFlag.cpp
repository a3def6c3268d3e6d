/*
 * Counts a student month's stored "Z1" lines and builds the update that sets the processing flag
 * back. The count is read at once, while the update is only returned, for the caller to run among
 * its other writes.
 */
#include "ProcessingFlag.h"

#include "StudentMonth.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

int StoredZ1Lines(Gateway& db, const QString& branch, const StudentMonth& key) {
    SqlStatement condition;
    condition << u"BRANCH=" << SqlText{branch} << u" AND STUD_NO=" << SqlText{NzText(key.StudNo)}
              << u" AND CLASS_NO = " << SqlText{key.ClassKey} << u" AND FEE_YM = "
              << SqlText{key.FeeMonth} << u" AND FEE_KIND='Z1'";
    return static_cast<int>(TextValue(
        LookupFields(db, QStringLiteral("COUNT(*)"), QStringLiteral("TFT08"), condition)));
}

SqlStatement ResetProcessingFlag(const QString& branch, const QString& classNo,
                                 const QString& studNo) {
    SqlStatement sql;
    // Only rows at 'Y' match, so a flag with another value, null included, is left as it is.
    sql << u"UPDATE TFM06 SET PROC_YN='N' WHERE 1 = 1  AND BRANCH=" << SqlText{branch}
        << u"  AND CLASS_NO = " << SqlText{classNo} << u"  AND STUD_NO=" << SqlText{studNo}
        << u"  AND PROC_YN='Y' ";
    return sql;
}
