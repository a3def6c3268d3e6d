#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "StudentMonth.h"
#include "data/SqlStatement.h"

class Gateway;

// The statements that store a student month as the fee screen's save does: the month's lines
// (TFT08) replaced, the summary rows per fee way (TFM05) rebuilt from them.

// Today's date and the time, as each statement is built.
struct Stamp {
    QString date;  // "YYYYMMDD"
    QString time;  // "HHMMSS"
};
Stamp StampOf(const QDateTime& now);

// One fee line as it is stored: DATA_SEQ is its row number, the total is what TFT08 keeps as
// ADJ_AMT.
struct StoredLine {
    int seq = 0;
    QString kind;
    QString way;
    double amount = 0;
    double discount = 0;
    double total = 0;
    QString lineRemark;
};

SqlStatement DeleteLines(const QString& branch, const StudentMonth& key);
// `remark` is the student month's remark, written into every line.
SqlStatement InsertLine(const QString& branch, const StudentMonth& key, const StoredLine& line,
                        const QString& remark, const QString& user, const Stamp& stamp);
SqlStatement DeleteSummary(const QString& branch, const StudentMonth& key, const QString& way);

// The summary row of a fee way from the stored lines: the ordinary row (paid: the paid
// amount) sums every kind but "Z3", the "Z3" row (paid: none) the "Z3" lines.
SqlStatement InsertSummary(const QString& branch, const StudentMonth& key, const QString& way,
                           const QString& user, const Stamp& stamp,
                           const std::optional<double>& paid);

// The paid amount of TFT09 for the student month, of one fee way or of all, to whole units.
double PaidAmount(Gateway& db, const QString& branch, const StudentMonth& key,
                  const QString& way = {});

// The rebuild of one fee way's summary rows: its rows deleted, the ordinary row and the "Z3"
// row inserted from the stored lines, the paid amount read now.
SqlStatements SummaryRebuild(Gateway& db, const QString& branch, const StudentMonth& key,
                             const QString& way, const QString& user, const Stamp& stamp);
