/*
 * Carries out a confirmed preview one student at a time and words the outcome for the user. Each
 * student to be filled is planned again inside the write, and statements are handed over only if
 * that plan matches the preview. The first failure or a cancel ends the writing, and the students
 * after it get a result without any database access. Every previewed student thus has one result,
 * in preview order, from which the report is put together.
 */
#include "FillRun.h"

#include <QHash>

#include "StudentMonthWrite.h"
#include "data/DbError.h"
#include "data/DbErrorMessage.h"

QList<FillResult> FillRun::Run(const QString& classKey, const QString& feeMonth,
                               const FillSource& source, const QList<StudentFill>& preview,
                               const Progress& progress) {
    QList<FillResult> results;
    // The reason given to the students not reached; a cancel replaces it below.
    QString notRun = QStringLiteral("未執行：前一位學生寫入失敗");
    // Shared by both loops. Each break advances it first, because the current student already has
    // a result. With five students and a failure at index 1, it becomes 2 and the second loop
    // covers indexes 2 to 4.
    qsizetype next = 0;
    for (; next < preview.size(); ++next) {
        const StudentFill& previewed = preview.at(next);
        if (!previewed.Fills()) {
            results.append({previewed.studNo, previewed.name, FillResult::Skipped,
                            FillSkipText(previewed.skip)});
        } else {
            // Only a DbError becomes a result; other exceptions go on to the caller.
            try {
                results.append(
                    WriteStudent({classKey, feeMonth, previewed.studNo}, source, previewed));
            } catch (const DbError& error) {
                results.append({previewed.studNo, previewed.name, FillResult::NotWritten,
                                DbErrorMessage(error)});
                ++next;
                break;
            }
            // WriteStudent can also report a failure without throwing, when a write ended
            // incomplete. That stops the run in the same way.
            if (results.last().outcome == FillResult::NotWritten) {
                ++next;
                break;
            }
        }
        // The number done includes skipped students: after index 0 it is 1. An empty `progress`
        // means the run cannot be cancelled.
        if (progress && !progress(static_cast<int>(next + 1))) {
            notRun = QStringLiteral("未執行：已取消");
            ++next;
            break;
        }
    }
    for (; next < preview.size(); ++next) {
        const StudentFill& rest = preview.at(next);
        // A student who was to be skipped anyway keeps his own reason instead of being counted as
        // not written.
        if (rest.Fills())
            results.append({rest.studNo, rest.name, FillResult::NotWritten, notRun});
        else
            results.append({rest.studNo, rest.name, FillResult::Skipped, FillSkipText(rest.skip)});
    }
    return results;
}

// The month is written only while it is stored as at the preview, and the student's part worked
// out again in the turn (last month's lines may have changed) only while it is the previewed one.
FillResult FillRun::WriteStudent(const StudentMonth& key, const FillSource& source,
                                 const StudentFill& previewed) {
    // Set from inside the callback below, which can return only statements, to carry out the
    // reason why none were made.
    std::optional<FillSkip> skipped;
    const StudentMonthWrite write =
        WriteStudentMonth(db_, branch_, key, previewed.shown, [&]() -> SqlStatements {
            const StudentFill now = PlanStudent(db_, branch_, key, previewed.name, source);
            if (!now.SameAs(previewed)) {
                // If last month's lines have been deleted since the preview, the new plan gives
                // NoLinesLastMonth and that is reported. Changed is used when the student would
                // still be filled, but differently.
                skipped = now.Fills() ? FillSkip::Changed : now.skip;
                return {};
            }
            // `month` has a value here: the preview fills, and SameAs has just confirmed that the
            // new plan has the same skip.
            return StudentMonthWrites(db_, branch_, key, *now.month, user_, now_);
        });
    switch (write.end) {
        case StudentMonthWrite::End::Written:
            // A write with no statements can also end as Written, so `skipped` decides whether the
            // month was really filled.
            if (!skipped) return {previewed.studNo, previewed.name, FillResult::Written, {}};
            break;
        case StudentMonthWrite::End::Changed:
            skipped = FillSkip::Changed;
            break;
        case StudentMonthWrite::End::Incomplete:
            return {previewed.studNo, previewed.name, FillResult::NotWritten,
                    QStringLiteral("只寫入了一部分資料，請在學生應收費用維護中檢查後重新存檔")};
    }
    // Both ways to this line have set `skipped`: the callback refused, or the stored month had
    // changed.
    return {previewed.studNo, previewed.name, FillResult::Skipped, FillSkipText(*skipped)};
}

// Those skipped are grouped by why, so that a class's report stays short.
QString FillReport(const QList<FillResult>& results) {
    // QHash has no fixed order, so `reasons` keeps the order in which the reasons first appeared.
    QStringList written, notWritten, reasons;
    QHash<QString, QStringList> skipped;
    for (const FillResult& result : results) {
        const QString who = result.studNo + u' ' + result.name;
        switch (result.outcome) {
            case FillResult::Written:
                written.append(who);
                break;
            case FillResult::Skipped:
                // The test must come before the next line, whose operator[] creates the entry.
                if (!skipped.contains(result.reason)) reasons.append(result.reason);
                skipped[result.reason].append(who);
                break;
            case FillResult::NotWritten:
                notWritten.append(who + QStringLiteral("：") + result.reason);
                break;
        }
    }
    QStringList parts{QStringLiteral("已寫入 %1 位學生：%2")
                          .arg(written.size())
                          .arg(written.isEmpty() ? QStringLiteral("無") : written.join(u'、'))};
    for (const QString& reason : reasons)
        parts.append(QStringLiteral("略過 %1 位，%2：").arg(skipped[reason].size()).arg(reason) +
                     skipped[reason].join(u'、'));
    if (!notWritten.isEmpty())
        parts.append(QStringLiteral("未寫入 %1 位：\r\n").arg(notWritten.size()) +
                     notWritten.join(QStringLiteral("\r\n")));
    return parts.join(QStringLiteral("\r\n\r\n"));
}
