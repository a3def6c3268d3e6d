/*
 * Prepares and supplies the work to be timed on the large class. SeedPreviousMonth stores the
 * lines of the month before; ClassCopy and ClassGridLoad do nothing yet but return a callable for
 * repeated runs. The callables throw when a student was not written or the class is not complete,
 * so that a run of partial work is not taken for a result. They hold the gateways by reference,
 * which must outlive them.
 */
#include "ClassMonthBench.h"

#include <stdexcept>

#include "BenchDatabase.h"
#include "ClassLists.h"
#include "ClassMonth.h"
#include "FillPlan.h"
#include "FillRun.h"
#include "MonthLines.h"
#include "PickableKinds.h"
#include "data/Gateway.h"

namespace {

const QString Branch = QString::fromLatin1(BenchDatabase::Branch);
const QString LargeClass = QString::fromLatin1(BenchDatabase::LargeClassKey);

}  // namespace

void SeedPreviousMonth(Gateway& db, const QString& feeMonth) {
    const QString previous = PreviousFeeMonth(feeMonth);
    const QList<MonthLine> kinds = ReadPickableKinds(db, Branch);
    QStringList inserts;
    for (const RosterEntry& student : ReadClassRoster(db, Branch, LargeClass, feeMonth))
        for (int n = 0; n < 3; ++n)
            inserts.append(
                QStringLiteral(
                    "INSERT INTO TFT08 (BRANCH,CLASS_NO,FEE_YM,STUD_NO,DATA_SEQ,FEE_KIND,"
                    "FEE_WAY,FEE_AMT,DISC_AMT,ADJ_AMT,REMK,REMK2) VALUES ('%1','%2','%3',"
                    "'%4','%5','%6','%7',1200,-100,1100,'','')")
                    .arg(Branch, LargeClass, previous, student.studNo)
                    .arg(n + 1, 4, 10, QLatin1Char('0'))
                    .arg(kinds.at(n).listedKind)
                    .arg(n % 3 + 1));
    db.BeginTransaction();
    db.ExecuteStatements(TextStatements(inserts));
    db.CommitTransaction();
}

std::function<void()> ClassCopy(Gateway& db, Gateway& direct, const QString& feeMonth) {
    return [&db, &direct, feeMonth] {
        direct.ExecuteStatements(
            {QStringLiteral("DELETE FROM TFT08 WHERE BRANCH='%1' AND CLASS_NO='%2' AND FEE_YM='%3'")
                 .arg(Branch, LargeClass, feeMonth),
             QStringLiteral("DELETE FROM TFM05 WHERE BRANCH='%1' AND CLASS_NO='%2' AND FEE_YM='%3'")
                 .arg(Branch, LargeClass, feeMonth)});
        // Read after the deletes, so that the plan starts from the emptied month and not from what
        // the previous call wrote.
        const QList<StudentRow> rows = ReadClassMonth(db, Branch, LargeClass, feeMonth);
        const QList<StudentFill> plan = PlanClass(db, Branch, LargeClass, feeMonth, rows, {});
        const QList<FillResult> results =
            FillRun(db, Branch, QStringLiteral("bench")).Run(LargeClass, feeMonth, {}, plan);
        for (const FillResult& result : results)
            if (result.outcome != FillResult::Written)
                throw std::runtime_error("a student of the copy was not written");
    };
}

std::function<void()> ClassGridLoad(Gateway& db, const QString& feeMonth) {
    return [&db, feeMonth] {
        if (ReadClassMonth(db, Branch, LargeClass, feeMonth).size() != 50)
            throw std::runtime_error("the class grid does not hold 50 students");
    };
}
