#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "FeeStatements.h"
#include "StudentMonth.h"

class Gateway;

// A whole student month as the fee screen's save stores it: the remark and the lines, in row
// order (DATA_SEQ the line's row number).
struct MonthFees {
    QString remark;
    QList<StoredLine> lines;
};

// The save's writes for the month: the processing flag set back when a stored "Z1" line goes,
// the lines replaced, the summary rows of fee ways 1, 2 and 3 rebuilt. Reads what it needs (the
// stored "Z1" lines, the paid amounts), so build it in the month's turn (WriteStudentMonth).
SqlStatements StudentMonthWrites(Gateway& db, const QString& branch, const StudentMonth& key,
                                 const MonthFees& fees, const QString& user,
                                 const std::function<QDateTime()>& now);
