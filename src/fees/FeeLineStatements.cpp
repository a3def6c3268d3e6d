/*
 * Two complementary queries on the stored lines of a student month: one joins them with the
 * branch's fee kinds, the other returns what that join drops. Both leave the comparison of codes
 * to the database, so together they account for every stored line.
 */
#include "FeeLineStatements.h"

#include "data/Queries.h"
#include "text/TextRoutines.h"

SqlStatement FeeLineStatement(const QString& branch, const StudentMonth& key) {
    SqlStatement sql;
    // The branch is tested on both tables; without the test on B, a fee kind code used by several
    // branches would return the same line several times.
    sql << u"SELECT A.FEE_KIND,B.FEE_KIND_DESC,A.FEE_WAY,A.FEE_AMT,A.DISC_AMT,A.ADJ_AMT,A.REMK,"
           u"A.REMK2 FROM TFT08 A,TFC05 B WHERE A.BRANCH="
        << SqlText{branch} << u" AND A.FEE_KIND=B.FEE_KIND AND B.BRANCH=" << SqlText{branch}
        << u"  AND A.CLASS_NO = " << SqlText{key.ClassKey} << u"  AND A.FEE_YM = "
        << SqlText{key.FeeMonth} << u"  AND A.STUD_NO = " << SqlText{key.StudNo}
        << u"  ORDER BY A.FEE_WAY,A.FEE_KIND ";
    return sql;
}

// The stored lines that the fee-line statement leaves out: their fee kind is not one of the
// branch's, as the database compares codes.
SqlStatement UnlistedLinesStatement(const QString& branch, const StudentMonth& key) {
    SqlStatement sql;
    // A line whose fee kind is null is returned too, since no comparison with null holds.
    sql << u"SELECT A.FEE_KIND FROM TFT08 A WHERE A.BRANCH=" << SqlText{branch}
        << u" AND A.CLASS_NO = " << SqlText{key.ClassKey} << u" AND A.FEE_YM = "
        << SqlText{key.FeeMonth} << u" AND A.STUD_NO = " << SqlText{key.StudNo}
        << u" AND NOT EXISTS (SELECT B.FEE_KIND FROM TFC05 B WHERE B.BRANCH=" << SqlText{branch}
        << u" AND B.FEE_KIND=A.FEE_KIND) ORDER BY A.FEE_KIND";
    return sql;
}
