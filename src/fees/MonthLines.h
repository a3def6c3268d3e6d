#pragma once

#include "data/SqlStatement.h"

#include <QList>
#include <QString>

#include "FeeStatements.h"
#include "StudentMonth.h"

class Gateway;

// The fee screen's grid holds this many lines; a month with more cannot be shown whole.
constexpr int MaxShownLines = 30;

// A stored line of a student month with what the branch's fee kinds (TFC05) say of its kind.
struct MonthLine {
    QString kind;        // as stored in TFT08
    QString listedKind;  // as TFC05 holds it; empty when the branch does not list the kind
    QString name;        // the kind's current name
    QString way;
    double amount = 0;
    double discount = 0;
    QString remark;  // the student month's remark (REMK)
    QString lineRemark;

    // Whether the fee screen shows the line: its kind has a TFC05 row of the branch.
    bool Listed() const { return !listedKind.isEmpty(); }
    // The line as the fee screen's save stores it after showing it: amounts to whole units,
    // the total their sum, `kind` as given.
    StoredLine Stored(int seq, const QString& storedKind) const;
};

// Every stored line of the student month, in the fee screen's order (fee way, fee kind).
SqlStatement MonthLinesStatement(const QString& branch, const StudentMonth& key);
QList<MonthLine> ReadMonthLines(Gateway& db, const QString& branch, const StudentMonth& key);

// The fee month before `feeMonth` ("YYYYMM").
QString PreviousFeeMonth(const QString& feeMonth);
