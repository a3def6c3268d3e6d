#pragma once

#include <QList>
#include <QString>

#include "fees/MonthFigures.h"

class Gateway;

// One student of the class roster with the figures of his fee month.
struct StudentRow {
    QString studNo;
    QString name;
    MonthFigures figures;
};

// The students of the class roster of the fee month ("YYYYMM"), each with his month's figures,
// in roster order. `only`, when not empty, keeps those students alone.
QList<StudentRow> ReadClassMonth(Gateway& db, const QString& branch, const QString& classKey,
                                 const QString& feeMonth, const QStringList& only = {});

// The class's totals: the sums of every student's figures.
MonthFigures ClassTotals(const QList<StudentRow>& rows);
