#pragma once

#include <QList>
#include <QString>

#include "data/SqlStatement.h"

class Gateway;

// The class statement: the branch's classes running in the fee month ("YYYYMM"), or the closed
// ones, by class year (latest first) and class number.
SqlStatement ClassListStatement(const QString& branch, const QString& feeMonth, bool onRoll);

// A class of the fee month's class list: its key and name.
struct ClassEntry {
    QString key;
    QString name;
};
// The classes of the fee month ("YYYYMM"), as the fee screen lists them, on roll or closed.
QList<ClassEntry> ReadClassList(Gateway& db, const QString& branch, const QString& feeMonth,
                                bool onRoll);

// The roster statement: each student of the class once, by student number, whose enrolment
// is current and began by the fee month, or ended after it.
SqlStatement RosterStatement(const QString& branch, const QString& classKey,
                             const QString& feeMonth);
// Students of the class roster of the fee month ("YYYYMM"): number and name.
struct RosterEntry {
    QString studNo;
    QString name;
    QString startDate;  // "YYYYMMDD": the latest start of the student in the class
};
QList<RosterEntry> ReadClassRoster(Gateway& db, const QString& branch, const QString& classKey,
                                   const QString& feeMonth);
