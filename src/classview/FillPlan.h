#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "MonthLines.h"
#include "MonthWrites.h"
#include "StudentMonthSnapshot.h"

class Gateway;

// Why a student's month is not filled.
enum class FillSkip {
    None,
    HasLines,          // 複製上月費用: the month already holds lines
    HasPayments,       // payments are posted: the receivables cannot change
    NoLinesLastMonth,  // nothing stored in the previous month
    NothingToCopy,     // last month's lines were all left out
    TooManyLines,      // the month would hold more lines than the fee screen shows
    UnshownLines,      // the month holds lines the fee screen does not show
    HoldsKinds,        // 套用費用: the student holds every picked kind already
    Changed,           // the month changed after the preview
};
QString FillSkipText(FillSkip skip);

// What fills a class's month: each student's lines of the previous fee month (複製上月費用),
// or fee lines the clerk picked (套用費用), added to the kinds a student does not hold yet.
struct FillSource {
    bool copyPrevious = true;
    QList<MonthLine> picked;  // for 套用費用: kind as TFC05 holds it, name, way, amounts, remark
};

// One student's part of a fill: what is added to the month, what was left out and why, or why
// the student is skipped.
struct StudentFill {
    QString studNo;
    QString name;
    FillSkip skip = FillSkip::None;
    QList<MonthLine> adds;
    QStringList leftOut;  // "kind name (why)"
    // The whole month to store; empty unless the student is filled.
    std::optional<MonthFees> month;
    // The month as it was stored when the fill was planned: it is written only while it is
    // still so.
    StudentMonthSnapshot shown;

    bool Fills() const { return skip == FillSkip::None; }
    // Same outcome for the person: skip, added lines and what was left out.
    bool SameAs(const StudentFill& other) const;
};

// A student's part of the fill from what is stored now, for the fee month `key`.
StudentFill PlanStudent(Gateway& db, const QString& branch, const StudentMonth& key,
                        const QString& name, const FillSource& source);

struct StudentRow;

// Each of the students' part of the fill, in their order, with each month as stored now.
QList<StudentFill> PlanClass(Gateway& db, const QString& branch, const QString& classKey,
                             const QString& feeMonth, const QList<StudentRow>& students,
                             const FillSource& source);
