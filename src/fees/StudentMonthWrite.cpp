#include "StudentMonthWrite.h"

#include "data/DbError.h"
#include "data/Gateway.h"

StudentMonthWrite WriteStudentMonth(Gateway& db, const QString& branch, const StudentMonth& key,
                                    const StudentMonthSnapshot& shown,
                                    const std::function<SqlStatements()>& writes,
                                    std::chrono::milliseconds wait) {
    using End = StudentMonthWrite::End;
    try {
        StudentMonthTransaction transaction(db, branch, key.ClassKey, key.FeeMonth, key.StudNo,
                                            wait);
        StudentMonthParts changed = ReadStudentMonth(db, branch, key).DifferencesFrom(shown);
        // Remote reads stand alone and may straddle another's commit (lines read before it,
        // summary rows after): read once more, so that everything written before the
        // difference was seen is named.
        if (changed) changed |= ReadStudentMonth(db, branch, key).DifferencesFrom(shown);
        if (changed) return {End::Changed, changed, {}};
        const auto answers = db.ExecuteAndRead(writes(), StudentMonthQueries(branch, key));
        if (!answers) return {End::Incomplete, {}, {}};
        transaction.Commit();
        return {End::Written, {}, SnapshotOf(key, *answers)};
    } catch (const ReadsChanged& refusal) {
        // What the service found changed; a read of none of the parts (one the writes made)
        // changes only with them, so the whole month is named.
        const StudentMonthParts parts = PartsReadBy(refusal.Queries(), branch, key);
        return {
            End::Changed, parts ? parts : StudentMonthPart::Lines | StudentMonthPart::Summary, {}};
    }
}
