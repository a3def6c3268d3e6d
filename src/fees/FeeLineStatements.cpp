#include "FeeLineStatements.h"

#include <QStringBuilder>

#include "data/Queries.h"
#include "text/TextRoutines.h"

// Joined with % into one allocation: the statements are built at every student shown.
QString FeeLineStatement(const QString& branch, const StudentMonth& key) {
    const QString b = QuoteDoubled(branch);
    return QStringLiteral("SELECT A.FEE_KIND,B.FEE_KIND_DESC,") %
           QStringLiteral("A.FEE_WAY,A.FEE_AMT,") %
           QStringLiteral("A.DISC_AMT,A.ADJ_AMT,A.REMK,A.REMK2") %
           QStringLiteral(" FROM TFT08 A,TFC05 B WHERE A.BRANCH='") % b % QStringLiteral("'") %
           QStringLiteral(" AND A.FEE_KIND=B.FEE_KIND") % QStringLiteral(" AND B.BRANCH='") % b %
           QStringLiteral("' ") % QStringLiteral(" AND A.CLASS_NO = '") %
           QuoteDoubled(key.ClassKey) % QStringLiteral("' ") % QStringLiteral(" AND A.FEE_YM = '") %
           QuoteDoubled(key.FeeMonth) % QStringLiteral("' ") %
           QStringLiteral(" AND A.STUD_NO = '") % QuoteDoubled(key.StudNo) % QStringLiteral("' ") %
           QStringLiteral(" ORDER BY A.FEE_WAY,A.FEE_KIND ");
}

// The stored lines that the fee-line statement leaves out: their fee kind is not one of the
// branch's, as the database compares codes.
QString UnlistedLinesStatement(const QString& branch, const StudentMonth& key) {
    const QString b = QuoteDoubled(branch);
    return QStringLiteral("SELECT A.FEE_KIND FROM TFT08 A WHERE A.BRANCH='") % b %
           QStringLiteral("' AND A.CLASS_NO = '") % QuoteDoubled(key.ClassKey) %
           QStringLiteral("' AND A.FEE_YM = '") % QuoteDoubled(key.FeeMonth) %
           QStringLiteral("' AND A.STUD_NO = '") % QuoteDoubled(key.StudNo) %
           QStringLiteral("' AND NOT EXISTS (SELECT B.FEE_KIND FROM TFC05 B WHERE B.BRANCH='") % b %
           QStringLiteral("' AND B.FEE_KIND=A.FEE_KIND) ORDER BY A.FEE_KIND");
}
