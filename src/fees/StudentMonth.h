#pragma once

#include <QString>

#include "data/SqlStatement.h"

// One student's fee month of one class: the key of a student's stored fee lines. The student
// number is held as every line is written with it: trimmed, as it is read from the roster or
// typed.
struct StudentMonth {
    QString ClassKey;
    QString FeeMonth;  // "YYYYMM"
    QString StudNo;
    bool operator==(const StudentMonth&) const = default;
};

// The condition on the student month's rows: "BRANCH='…' AND CLASS_NO='…' AND FEE_YM='…' AND
// STUD_NO='…'", the values bound.
SqlStatement StudentMonthCondition(const QString& branch, const StudentMonth& key);
