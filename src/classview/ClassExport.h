#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "ClassMonth.h"

// Which class month a list is of.
struct ClassMonthTitle {
    QString branch;
    QString classKey;
    QString className;
    QString feeMonth;  // shown form
};

// The grid as CSV for a spreadsheet: UTF-8 with a byte-order mark (so the Chinese opens as
// such), the grid's headings, one line per student, the class's totals last; amounts as plain
// numbers.
QByteArray GridCsv(const QList<StudentRow>& rows);

// The students who still owe (open above zero), in the given order.
QList<StudentRow> Owing(const QList<StudentRow>& rows);

// The owed list as CSV: class, month, student, what is open per fee way and in all.
QByteArray OwedCsv(const ClassMonthTitle& title, const QList<StudentRow>& rows);

// Writes `bytes` to the file; false when it cannot be written whole.
bool WriteFile(const QString& path, const QByteArray& bytes);
