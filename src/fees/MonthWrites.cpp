#include "MonthWrites.h"

#include <algorithm>

#include "ProcessingFlag.h"
#include "data/Gateway.h"

SqlStatements StudentMonthWrites(Gateway& db, const QString& branch, const StudentMonth& key,
                                 const MonthFees& fees, const QString& user,
                                 const std::function<QDateTime()>& now) {
    const Stamp stamp = StampOf(now());  // one reading of the clock for the whole month
    SqlStatements writes;
    const bool keepsZ1 = std::any_of(fees.lines.cbegin(), fees.lines.cend(),
                                     [](const StoredLine& line) { return line.kind == u"Z1"; });
    // The stored "Z1" lines are counted whether or not the month keeps one, as the fee screen
    // has always asked.
    if (StoredZ1Lines(db, branch, key) > 0 && !keepsZ1)
        writes.append(ResetProcessingFlag(branch, key.ClassKey, key.StudNo));
    writes.append(DeleteLines(branch, key));
    for (const StoredLine& line : fees.lines)
        writes.append(InsertLine(branch, key, line, fees.remark, user, stamp));
    for (const QString& way : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        writes.append(SummaryRebuild(db, branch, key, way, user, stamp));
    return writes;
}
