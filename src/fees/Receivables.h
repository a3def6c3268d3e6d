#pragma once

#include "data/SqlStatement.h"

#include <QList>
#include <QString>

#include "StudentMonth.h"

class Gateway;

// One fee way of one student month: what a payment is posted to.
struct FeeWayKey {
    StudentMonth month;  // class key, fee month "YYYYMM", student number
    QString way;
    bool operator==(const FeeWayKey&) const = default;
};

// What a student owes and has paid on one fee way of a fee month and class.
struct Receivable {
    FeeWayKey key;
    double receivable = 0;  // COLL_AMT of the ordinary summary row
    double onBehalf = 0;    // COLL_AMT of the "Z3" row: collected on behalf, shown apart
    double posted = 0;      // the way's payments (TFT09)
    bool hasOrdinaryRow = false;
    double Open() const { return receivable - posted; }
};

// A posted payment of a fee way.
struct Payment {
    QString seq;  // PAY_SEQ, "0001" ...
    double amount = 0;
    QString payDate;  // "YYYYMMDD"
    QString clerk;
    QString entryDate;
    QString entryTime;
};

// Every fee way of every fee month and class that has summary rows or payments of the
// student, latest month first, then by class and fee way.
QList<Receivable> ReadReceivables(Gateway& db, const QString& branch, const QString& studNo);

// The way's payments by sequence.
QList<Payment> ReadPayments(Gateway& db, const QString& branch, const FeeWayKey& key);

// " WHERE BRANCH=... AND CLASS_NO=... AND FEE_YM=... AND STUD_NO=... AND FEE_WAY=..." of the
// way's rows in TFM05 and TFT09.
SqlStatement FeeWayCondition(const QString& branch, const FeeWayKey& key);

// The student's name in the branch; empty when the branch has no such student.
QString StudentName(Gateway& db, const QString& branch, const QString& studNo);
