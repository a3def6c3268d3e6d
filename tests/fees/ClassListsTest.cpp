/*
 * Pins the exact text of the class list and roster queries, blanks included, with a quote in a
 * value to show that it is doubled.
 */
#include <gtest/gtest.h>

#include "ClassLists.h"

namespace {

TEST(ClassListStatement, BothConditionsAsWritten) {
    // The branch is trimmed before quoting. An end on the first of a month excludes that month:
    // for 200506 an END_DATE of 20050601 drops the class, while 20050615 keeps it.
    EXPECT_EQ(
        ClassListStatement(QStringLiteral(" 0'1 "), QStringLiteral("200506"), true).Text(),
        QStringLiteral(
            "select CLASS_KEY,CLASS_NAME_CHI from TFM02  where BRANCH= '0''1' AND "
            "{FN SUBSTRING(ST_DATE,1,6)}<='200506' AND (END_DATE = '' OR END_DATE = '0'  OR "
            "(({FN SUBSTRING(END_DATE,1,6)}>'200506' AND {FN SUBSTRING(END_DATE,7,2)}='01')  OR "
            "({FN SUBSTRING(END_DATE,1,6)}>='200506' AND {FN SUBSTRING(END_DATE,7,2)}<>'01')))  "
            "order by CLASS_YEAR DESC,CLASS_NO"));
    // With false, STATUS_CODE = '2' replaces the date conditions and the month goes unused.
    EXPECT_EQ(ClassListStatement(QStringLiteral("01"), QStringLiteral("200506"), false).Text(),
              QStringLiteral("select CLASS_KEY,CLASS_NAME_CHI from TFM02  where BRANCH= '01' "
                             "AND STATUS_CODE = '2'  order by CLASS_YEAR DESC,CLASS_NO"));
}

TEST(RosterStatement, IsBuiltWithItsValuesQuoted) {
    // Students who have left still count if their UPDATE_DATE falls in a later month: for 200506,
    // 20050701 is listed and 20050630 is not.
    EXPECT_EQ(RosterStatement(QStringLiteral("01"), QStringLiteral("C'1"), QStringLiteral("200506"))
                  .Text(),
              QStringLiteral(
                  "Select distinct  A.STUD_NO,  (SELECT MAX(NAME_CHI) From TFM01 WHERE "
                  "STUD_NO=A.STUD_NO and branch=A.branch), (SELECT MAX(ST_DATE) FROM TFT02 WHERE "
                  "BRANCH='01' AND STUD_NO=A.STUD_NO AND CLASS_NO='C''1') FROM TFT02 A WHERE "
                  "A.BRANCH='01'  AND A.CLASS_NO='C''1'  AND ((A.STATUS_CODE='0'  AND "
                  "{FN SUBSTRING(A.ST_DATE,1,6)}<='200506')  OR (A.STATUS_CODE<>'0' AND "
                  "A.UPDATE_DATE <> ''  AND {FN SUBSTRING(A.UPDATE_DATE,1,6)}>'200506'))  Order By "
                  "A.STUD_NO "));
}

}  // namespace
