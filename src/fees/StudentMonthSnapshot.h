#pragma once

#include <QFlags>
#include <QStringList>

#include <QVariant>
#include <QVector>
#include "data/SqlStatement.h"

#include "StudentMonth.h"

class Gateway;

// The parts of a stored student month that a piece of work depends on.
enum class StudentMonthPart {
    Lines = 0x1,     // the fee lines, TFT08
    Summary = 0x2,   // the summary rows per fee way, TFM05
    Payments = 0x4,  // the payments per fee way, TFT09
};
Q_DECLARE_FLAGS(StudentMonthParts, StudentMonthPart)
Q_DECLARE_OPERATORS_FOR_FLAGS(StudentMonthParts)

// What a student month held when it was read: its fee lines and summary rows with every column
// a write changes (stamps included, so that a rewrite with the same content still counts as a
// change), and the sum of its payments per fee way. Values are texts (numbers in plain decimal)
// or nulls, as the remote service answers them, so that both modes compare alike.
struct StudentMonthSnapshot {
    using Rows = QVector<QVector<QVariant>>;

    StudentMonth key;
    Rows lines;
    Rows summary;
    Rows payments;  // (FEE_WAY, SUM(PAY_AMT)) by fee way

    // The parts that differ from `other`; every part when it is of another student month.
    StudentMonthParts DifferencesFrom(const StudentMonthSnapshot& other) const;
};

// The queries that read a snapshot, in the order of StudentMonthPart: lines, summary, payments.
// The payments query is also what the fee screen shows as received.
SqlStatement StudentMonthLinesQuery(const QString& branch, const StudentMonth& key);
SqlStatement StudentMonthSummaryQuery(const QString& branch, const StudentMonth& key);
SqlStatement StudentMonthPaymentsQuery(const QString& branch, const StudentMonth& key);
SqlStatements StudentMonthQueries(const QString& branch, const StudentMonth& key);

// Reads the snapshot now, inside the caller's transaction if one is open.
StudentMonthSnapshot ReadStudentMonth(Gateway& db, const QString& branch, const StudentMonth& key);

// The snapshot made of the answers of StudentMonthQueries, in their order.
StudentMonthSnapshot SnapshotOf(const StudentMonth& key,
                                const QVector<StudentMonthSnapshot::Rows>& answers);

// The parts the queries named by their texts read; queries of none of them name no part.
StudentMonthParts PartsReadBy(const QStringList& queries, const QString& branch,
                              const StudentMonth& key);
