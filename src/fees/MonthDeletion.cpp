#include "MonthDeletion.h"

#include "ProcessingFlag.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

QString DeleteFrom(const QString& table, const QString& branch, const StudentMonth& key) {
    return QStringLiteral("Delete From ") + table + u' ' + QStringLiteral(" Where STUD_NO = '") +
           QuoteDoubled(key.StudNo) + QStringLiteral("' ") + QStringLiteral(" AND BRANCH='") +
           QuoteDoubled(branch) + QStringLiteral("' ") + QStringLiteral(" AND CLASS_NO = '") +
           QuoteDoubled(key.ClassKey) + QStringLiteral("' ") + QStringLiteral(" AND FEE_YM = '") +
           QuoteDoubled(key.FeeMonth) + QStringLiteral("' ");
}

}  // namespace

QStringList StudentMonthDeletion(Gateway& db, const QString& branch, const StudentMonth& key) {
    QStringList writes;
    if (StoredZ1Lines(db, branch, key) > 0)
        writes.append(ResetProcessingFlag(branch, key.ClassKey, key.StudNo));
    writes.append(DeleteFrom(QStringLiteral("TFT08"), branch, key));
    writes.append(DeleteFrom(QStringLiteral("TFM05"), branch, key));
    return writes;
}
