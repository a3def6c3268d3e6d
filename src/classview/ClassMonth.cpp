/*
 * Joins the class roster with the students' fee figures and adds such rows up to one set for the
 * class. The roster is read once and the figures once per student kept, so the number of reads
 * grows with the class.
 */
#include "ClassMonth.h"

#include "fees/ClassLists.h"

QList<StudentRow> ReadClassMonth(Gateway& db, const QString& branch, const QString& classKey,
                                 const QString& feeMonth, const QStringList& only) {
    QList<StudentRow> rows;
    for (const RosterEntry& student : ReadClassRoster(db, branch, classKey, feeMonth)) {
        // Tested before the figures are read, so a student left out costs no read. A number in
        // `only` that is not on the roster simply yields no row.
        if (!only.isEmpty() && !only.contains(student.studNo)) continue;
        rows.append({student.studNo, student.name,
                     ReadMonthFigures(db, branch, {classKey, feeMonth, student.studNo})});
    }
    return rows;
}

MonthFigures ClassTotals(const QList<StudentRow>& rows) {
    MonthFigures totals;
    for (const StudentRow& row : rows) {
        totals.lines += row.figures.lines;
        for (int way = 0; way < 3; ++way) {
            totals.receivable[way] += row.figures.receivable[way];
            totals.received[way] += row.figures.received[way];
        }
        // One student with payments is enough to set the mark for the whole class.
        totals.hasPayments = totals.hasPayments || row.figures.hasPayments;
        totals.hasUnshownLines = totals.hasUnshownLines || row.figures.hasUnshownLines;
    }
    return totals;
}
