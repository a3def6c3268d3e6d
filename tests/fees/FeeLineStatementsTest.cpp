/*
 * Pins the exact text of three queries about one student's month in one class: its fee lines, the
 * lines whose kind is not listed, and its payments.
 */
#include <gtest/gtest.h>

#include "FeeLineStatements.h"
#include "StudentMonthSnapshot.h"

namespace {

TEST(FeeLineStatements, AreBuiltWithTheirValuesQuoted) {
    // The quote in the class number must come out doubled in each of the three statements.
    const StudentMonth key{QStringLiteral("C'1"), QStringLiteral("200506"), QStringLiteral("S1")};
    EXPECT_EQ(FeeLineStatement(QStringLiteral("01"), key).Text(),
              QStringLiteral(
                  "SELECT A.FEE_KIND,B.FEE_KIND_DESC,A.FEE_WAY,A.FEE_AMT,A.DISC_AMT,A.ADJ_AMT,"
                  "A.REMK,A.REMK2 FROM TFT08 A,TFC05 B WHERE A.BRANCH='01' AND "
                  "A.FEE_KIND=B.FEE_KIND AND B.BRANCH='01'  AND A.CLASS_NO = 'C''1'  AND "
                  "A.FEE_YM = '200506'  AND A.STUD_NO = 'S1'  ORDER BY A.FEE_WAY,A.FEE_KIND "));
    // Finds what the join in FeeLineStatement leaves out: lines whose FEE_KIND has no entry in
    // TFC05 for the branch.
    EXPECT_EQ(UnlistedLinesStatement(QStringLiteral("01"), key).Text(),
              QStringLiteral("SELECT A.FEE_KIND FROM TFT08 A WHERE A.BRANCH='01' AND A.CLASS_NO = "
                             "'C''1' AND A.FEE_YM = '200506' AND A.STUD_NO = 'S1' AND NOT EXISTS "
                             "(SELECT B.FEE_KIND FROM TFC05 B WHERE B.BRANCH='01' AND "
                             "B.FEE_KIND=A.FEE_KIND) ORDER BY A.FEE_KIND"));
    // Payments are summed for each FEE_WAY, so a way without payments gives no row.
    EXPECT_EQ(StudentMonthPaymentsQuery(QStringLiteral("01"), key).Text(),
              QStringLiteral("SELECT FEE_WAY,SUM(PAY_AMT) FROM TFT09 WHERE BRANCH='01' AND "
                             "CLASS_NO='C''1' AND FEE_YM='200506' AND STUD_NO='S1' GROUP BY "
                             "FEE_WAY ORDER BY FEE_WAY"));
}

}  // namespace
