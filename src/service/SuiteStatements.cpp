/*
 * Decides whether a received text is one of a fixed list of statements, by comparing shapes and
 * not by judging what the text does. IsSuiteStatement() has StatementShape() blank the string
 * literals and numbers, then looks the result up in a set filled from SuiteStatementShapes(). The
 * comparison is exact to the character, so keyword case, spacing and the number of values all
 * count. WorkerConnection::Refusal() asks here under StatementPolicy::Suite; under AnyDml the list
 * plays no part. List and set are made on first use and not changed afterwards, so several workers
 * can read them at once.
 */
#include "SuiteStatements.h"

#include <QSet>

#include "StatementShape.h"

// A line must read as StatementShape() gives it, not as a program sends it:
// SUBSTRING(FEE_KIND,1,2) stands as SUBSTRING(FEE_KIND,0,0), and a fixed 1 = 1 as 0 = 0. Negative
// amounts need no line of their own, since a minus after a comma is dropped: ,-500, and ,500, both
// give ,0,. Spelling variants do need one: the two deletes from TFT08 differ only in BRANCH = ''
// against BRANCH=''. The lines are sorted by character code, capitals before small letters, though
// the lookup does not depend on it.
const QStringList& SuiteStatementShapes() {
    // One line per statement. A program that sends a new statement adds its shape here: the
    // failure of SuiteStatementsTest names the line to add.
    // clang-format off
    static const QStringList shapes = {
        QStringLiteral(" INSERT INTO TFM05 (BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,COLL_AMT,PAY_AMT,MONTH_COLL_AMT,MONTH_PAY_AMT,ACCT_EMP, ENTRY_ID, ENTRY_DATE, ENTRY_TIME,  MODIFY_ID, MODIFY_DATE, MODIFY_TIME  ) SELECT BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,SUM(ADJ_AMT),0,SUM(ADJ_AMT),0,'' , '' , '' , '' , '' , '' , ''   FROM TFT08  WHERE 0 = 0  and STUD_NO = ''  AND BRANCH = ''  AND CLASS_NO = ''  AND FEE_WAY=''  AND FEE_KIND <> ''  AND FEE_YM = ''  GROUP BY BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO "),
        QStringLiteral(" INSERT INTO TFM05 (BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,COLL_AMT,PAY_AMT,MONTH_COLL_AMT,MONTH_PAY_AMT,ACCT_EMP, ENTRY_ID, ENTRY_DATE, ENTRY_TIME,  MODIFY_ID, MODIFY_DATE, MODIFY_TIME  ) SELECT BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO,SUM(ADJ_AMT),0,SUM(ADJ_AMT),0,'' , '' , '' , '' , '' , '' , ''   FROM TFT08  WHERE 0 = 0  and STUD_NO = ''  AND BRANCH = ''  AND CLASS_NO = ''  AND FEE_WAY=''  AND FEE_KIND = ''  AND FEE_YM = ''  GROUP BY BRANCH,CLASS_NO,FEE_YM,FEE_WAY,STUD_NO "),
        QStringLiteral("DELETE FROM TFM05  Where STUD_NO = ''  AND BRANCH = ''  AND CLASS_NO = ''  AND FEE_WAY=''  AND FEE_YM = '' "),
        QStringLiteral("DELETE FROM TFT09 WHERE BRANCH='' AND CLASS_NO='' AND FEE_YM='' AND STUD_NO='' AND FEE_WAY='' AND PAY_SEQ=''"),
        QStringLiteral("Delete From TFM05  Where STUD_NO = ''  AND BRANCH=''  AND CLASS_NO = ''  AND FEE_YM = '' "),
        QStringLiteral("Delete From TFT08  Where STUD_NO = ''  AND BRANCH = ''  AND CLASS_NO = ''  AND FEE_YM = '' "),
        QStringLiteral("Delete From TFT08  Where STUD_NO = ''  AND BRANCH=''  AND CLASS_NO = ''  AND FEE_YM = '' "),
        QStringLiteral("INSERT INTO TFT09 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,FEE_WAY,PAY_SEQ,PAY_AMT,PAY_DATE,ENTRY_ID,ENTRY_DATE,ENTRY_TIME) VALUES ('','','','','','',0,'','','','')"),
        QStringLiteral("Insert Into TFT08 ( BRANCH,CLASS_NO,FEE_YM,STUD_NO,DATA_SEQ,FEE_KIND,FEE_WAY,FEE_AMT,DISC_AMT,ADJ_AMT,REMK,REMK2, ENTRY_ID, ENTRY_DATE, ENTRY_TIME,  MODIFY_ID, MODIFY_DATE, MODIFY_TIME  ) Values ( '' , '' , '' , '' , '', '' , '' , 0 , 0 , 0 , '' , '' , '' , '' , '' , '' , '' , '' ) "),
        QStringLiteral("SELECT A.FEE_KIND,B.FEE_KIND_DESC,A.FEE_WAY,A.FEE_AMT,A.DISC_AMT,A.ADJ_AMT,A.REMK,A.REMK2 FROM TFT08 A,TFC05 B WHERE A.BRANCH='' AND A.FEE_KIND=B.FEE_KIND AND B.BRANCH=''  AND A.CLASS_NO = ''  AND A.FEE_YM = ''  AND A.STUD_NO = ''  ORDER BY A.FEE_WAY,A.FEE_KIND "),
        QStringLiteral("SELECT CLASS_KEY FROM TFM02 WHERE BRANCH='' AND CLASS_NO=''"),
        QStringLiteral("SELECT FEE_KIND,FEE_KIND_DESC FROM TFC05 WHERE BRANCH='' AND {FN SUBSTRING(FEE_KIND,0,0)}<>'' AND FEE_KIND LIKE '' ORDER BY FEE_KIND"),
        QStringLiteral("SELECT FEE_KIND,FEE_KIND_DESC FROM TFC05 WHERE BRANCH='' AND {FN SUBSTRING(FEE_KIND,0,0)}<>'' ORDER BY FEE_KIND"),
        QStringLiteral("SELECT FEE_WAY,SUM(PAY_AMT) FROM TFM05 WHERE BRANCH='' AND CLASS_NO='' AND STUD_NO='' AND FEE_YM='' GROUP BY FEE_WAY"),
        QStringLiteral("SELECT FEE_YM,CLASS_NO,FEE_WAY,SUM(CASE WHEN MODIFY_ID='' THEN 0 ELSE COLL_AMT END),SUM(CASE WHEN MODIFY_ID='' THEN COLL_AMT ELSE 0 END),SUM(CASE WHEN MODIFY_ID='' THEN 0 ELSE 0 END) FROM TFM05 WHERE BRANCH='' AND STUD_NO='' GROUP BY FEE_YM,CLASS_NO,FEE_WAY"),
        QStringLiteral("SELECT FEE_YM,CLASS_NO,FEE_WAY,SUM(PAY_AMT) FROM TFT09 WHERE BRANCH='' AND STUD_NO='' GROUP BY FEE_YM,CLASS_NO,FEE_WAY"),
        QStringLiteral("SELECT NAME_CHI FROM TFM01 WHERE BRANCH='' AND STUD_NO=''"),
        QStringLiteral("SELECT PAY_SEQ,PAY_AMT,PAY_DATE,ENTRY_ID,ENTRY_DATE,ENTRY_TIME FROM TFT09 WHERE BRANCH='' AND CLASS_NO='' AND FEE_YM='' AND STUD_NO='' AND FEE_WAY='' ORDER BY PAY_SEQ"),
        QStringLiteral("Select COUNT(*) FROM PMC01 A ,PMT03 B ,PMT01 C WHERE A.USER_ID='' AND A.USER_ID=B.USER_ID AND B.GROUP_ID=C.GROUP_ID AND PROG_ID=''"),
        QStringLiteral("Select distinct  A.STUD_NO,  (SELECT MAX(NAME_CHI) From TFM01 WHERE STUD_NO=A.STUD_NO and branch=A.branch), (SELECT MAX(ST_DATE) FROM TFT02 WHERE BRANCH='' AND STUD_NO=A.STUD_NO AND CLASS_NO='') FROM TFT02 A WHERE A.BRANCH=''  AND A.CLASS_NO=''  AND ((A.STATUS_CODE=''  AND {FN SUBSTRING(A.ST_DATE,0,0)}<='')  OR (A.STATUS_CODE<>'' AND A.UPDATE_DATE <> ''  AND {FN SUBSTRING(A.UPDATE_DATE,0,0)}>''))  Order By A.STUD_NO "),
        QStringLiteral("UPDATE TFM05 SET PAY_AMT=(SELECT COALESCE(SUM(PAY_AMT),0) FROM TFT09 WHERE BRANCH='' AND CLASS_NO='' AND FEE_YM='' AND STUD_NO='' AND FEE_WAY='') WHERE BRANCH='' AND CLASS_NO='' AND FEE_YM='' AND STUD_NO='' AND FEE_WAY='' AND (MODIFY_ID IS NULL OR MODIFY_ID<>'')"),
        QStringLiteral("UPDATE TFM06 SET PROC_YN='' WHERE 0 = 0  AND BRANCH=''  AND CLASS_NO = ''  AND STUD_NO=''  AND PROC_YN='' "),
        QStringLiteral("select CLASS_KEY,CLASS_NAME_CHI from TFM02  where BRANCH= '' AND STATUS_CODE = ''  order by CLASS_YEAR DESC,CLASS_NO"),
        QStringLiteral("select CLASS_KEY,CLASS_NAME_CHI from TFM02  where BRANCH= '' AND {FN SUBSTRING(ST_DATE,0,0)}<='' AND (END_DATE = '' OR END_DATE = ''  OR (({FN SUBSTRING(END_DATE,0,0)}>'' AND {FN SUBSTRING(END_DATE,0,0)}='')  OR ({FN SUBSTRING(END_DATE,0,0)}>='' AND {FN SUBSTRING(END_DATE,0,0)}<>'')))  order by CLASS_YEAR DESC,CLASS_NO"),
        QStringLiteral("select COUNT(*) from TFT08 where BRANCH='' AND STUD_NO='' AND CLASS_NO = '' AND FEE_YM = '' AND FEE_KIND=''"),
        QStringLiteral("select COUNT(*) from TFT08 where BRANCH='' AND STUD_NO='' AND CLASS_NO = '' AND FEE_YM=''"),
        QStringLiteral("select Count(*) from FNC01"),
        QStringLiteral("select FEE_KIND_DESC,FEE_WAY,FEE_AMT from TFC05 where BRANCH='' AND FEE_KIND=''"),
        QStringLiteral("select FEE_WAY,FEE_AMT from TFC05 where BRANCH='' AND FEE_KIND=''"),
        QStringLiteral("select SUM(PAY_AMT) from TFT09 where BRANCH='' AND STUD_NO='' AND FEE_YM='' AND CLASS_NO=''"),
        QStringLiteral("select SUM(PAY_AMT) from TFT09 where BRANCH='' and FEE_WAY = '' AND STUD_NO='' AND FEE_YM='' AND CLASS_NO=''"),
    };
    // clang-format on
    return shapes;
}

// For example, SELECT NAME_CHI FROM TFM01 WHERE BRANCH='A' AND STUD_NO='1002' takes the shape
// SELECT NAME_CHI FROM TFM01 WHERE BRANCH='' AND STUD_NO='', which is listed, so the answer is
// true. With a further condition behind it, or with select in small letters, the shape is another
// text and the answer is false. The dialect must be that of the database which will run the text,
// since it governs how the text is split into tokens.
bool IsSuiteStatement(const QString& sql, SqlDialect dialect) {
    // Both iterators must come from the same list. That holds because SuiteStatementShapes()
    // returns a reference to its static; returned by value, the two calls would give ends of two
    // different lists. With a hash set the lookup does not slow down as shapes are added.
    static const QSet<QString> known(SuiteStatementShapes().cbegin(),
                                     SuiteStatementShapes().cend());
    // Empty when the text cannot be split into tokens with certainty. The answer is then false, so
    // such a text is treated like one that is not listed.
    const std::optional<QString> shape = StatementShape(sql, dialect);
    return shape && known.contains(*shape);
}
