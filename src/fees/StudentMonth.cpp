/*
 * Builds the bare condition for one student month, without WHERE, so that callers can put their
 * own text around it.
 */
#include "StudentMonth.h"

SqlStatement StudentMonthCondition(const QString& branch, const StudentMonth& key) {
    SqlStatement condition;
    condition << u"BRANCH=" << SqlText{branch} << u" AND CLASS_NO=" << SqlText{key.ClassKey}
              << u" AND FEE_YM=" << SqlText{key.FeeMonth} << u" AND STUD_NO="
              << SqlText{key.StudNo};
    return condition;
}
