#include "ProcessingFlag.h"

#include "StudentMonth.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

int StoredZ1Lines(Gateway& db, const QString& branch, const StudentMonth& key) {
    const QString condition = QStringLiteral("BRANCH='") + QuoteDoubled(branch) +
                              QStringLiteral("' AND STUD_NO='") + QuoteDoubled(NzText(key.StudNo)) +
                              QStringLiteral("' AND CLASS_NO = '") + QuoteDoubled(key.ClassKey) +
                              QStringLiteral("' AND FEE_YM = '") + QuoteDoubled(key.FeeMonth) +
                              QStringLiteral("' AND FEE_KIND");
    return static_cast<int>(TextValue(LookupFields(
        db, QStringLiteral("COUNT(*)"), QStringLiteral("TFT08"), condition, QStringLiteral("Z1"))));
}

QString ResetProcessingFlag(const QString& branch, const QString& classNo, const QString& studNo) {
    return QStringLiteral("UPDATE TFM06 SET PROC_YN='N' WHERE 1 = 1 ") +
           QStringLiteral(" AND BRANCH='") + QuoteDoubled(branch) + QStringLiteral("' ") +
           QStringLiteral(" AND CLASS_NO = '") + QuoteDoubled(classNo) + QStringLiteral("' ") +
           QStringLiteral(" AND STUD_NO='") + QuoteDoubled(studNo) + QStringLiteral("' ") +
           QStringLiteral(" AND PROC_YN='Y' ");
}
