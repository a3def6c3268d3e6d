#pragma once

#include <QDateTime>
#include <QStringList>
#include <ostream>

#include "SuiteDatabase.h"

// Failure output shows texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A class month to fill: class C1 (甲班) with the students S1 to S4 in the fee months 97/11
// (200811) and 97/12 (200812), the fee kinds A1, B2, C3, Z1 and Z3, and the demo user allowed
// to run TF40130.
class ClassFixture : public SuiteDatabase {
  public:
    static QDateTime Now() { return {QDate(2008, 12, 15), QTime(9, 8, 7)}; }
    static inline const QString Previous = QStringLiteral("200811");
    static inline const QString Month = QStringLiteral("200812");

    explicit ClassFixture(const Backend& backend);
    void Seed();

    // A line of a student's month, its total the amount plus the discount.
    void Stored(const QString& month, const QString& student, const QString& seq,
                const QString& kind, const QString& way, const QString& amount,
                const QString& discount = QStringLiteral("0"), const QString& lineRemark = {});
    // The month 97/12 partly paid: S1 owes 1,200 of 3,700 (A1 3,000 less 500, B2 1,200; 2,500
    // paid on way 1), S2 owes 800 (C3).
    void PartlyPaidMonth();
    // A month of `count` lines of the fee kinds K01 ... Kn, which the branch lists.
    void ManyLines(const QString& month, const QString& student, int count);

    // A student's rows of the month: lines (seq|kind|way|amount|discount|total|remark|remark2|
    // entry id|entry date|entry time), summary rows (way|coll|pay|month coll|month pay|modify
    // id) and his processing flags.
    QStringList Lines(const QString& student, const QString& month = Month);
    QStringList Summary(const QString& student, const QString& month = Month);
};
