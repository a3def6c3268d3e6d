#include "StudentMonth.h"

#include "data/Queries.h"

QString StudentMonthCondition(const QString& branch, const StudentMonth& key) {
    return QStringLiteral("BRANCH='") + QuoteDoubled(branch) + QStringLiteral("' AND CLASS_NO='") +
           QuoteDoubled(key.ClassKey) + QStringLiteral("' AND FEE_YM='") +
           QuoteDoubled(key.FeeMonth) + QStringLiteral("' AND STUD_NO='") +
           QuoteDoubled(key.StudNo) + u'\'';
}
