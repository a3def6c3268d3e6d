/*
 * Works out what a fill would add to each student's month, reading stored data but writing none.
 * For every student a snapshot of the month is taken first, then the plan is made: it stops at the
 * first reason to skip or ends with the complete month, stored lines before added ones. Copying
 * needs a month without lines, while picked lines join whatever the month holds. The same planning
 * runs again at write time, and SameAs then tells whether the outcome is still the previewed one.
 */
#include "FillPlan.h"

#include <algorithm>

#include "ClassMonth.h"
#include "fees/MonthFigures.h"
#include "text/TextRoutines.h"

namespace {

// The text must match exactly; an empty way or one with a space around it is not valid.
bool IsFeeWay(const QString& way) {
    return way == u"1" || way == u"2" || way == u"3";
}

// Amounts are compared exactly. The month's `remark`, which a line also carries, does not count.
bool SameLine(const MonthLine& a, const MonthLine& b) {
    return a.kind == b.kind && a.listedKind == b.listedKind && a.name == b.name && a.way == b.way &&
           a.amount == b.amount && a.discount == b.discount && a.lineRemark == b.lineRemark;
}

bool HoldsKind(const QList<MonthLine>& lines, const QString& kind) {
    return std::any_of(lines.cbegin(), lines.cend(), [&kind](const MonthLine& line) {
        return line.kind.compare(kind, Qt::CaseInsensitive) == 0;
    });
}

// Last month's lines that may be copied: Z codes never, a kind the branch no longer lists or a
// line without a valid fee way left out and named, a kind only once.
void TakePrevious(const QList<MonthLine>& previous, StudentFill& fill) {
    for (const MonthLine& line : previous) {
        // This test comes first so that Z codes drop out silently instead of being named in
        // `leftOut`.
        if (line.kind.startsWith(u'Z', Qt::CaseInsensitive)) continue;
        if (!line.Listed())
            fill.leftOut.append(line.kind + QStringLiteral("（分校已無此費用項目）"));
        else if (!IsFeeWay(line.way))
            fill.leftOut.append(line.kind + u' ' + line.name + QStringLiteral("（收費方式錯誤）"));
        else if (!HoldsKind(fill.adds, line.listedKind)) {
            // Only the first line of a kind gets here; a later one is dropped without being named.
            // The copy takes the kind as the branch lists it now, which may differ from last
            // month's spelling.
            MonthLine copied = line;
            copied.kind = line.listedKind;
            fill.adds.append(copied);
        }
    }
}

// The fee screen's order of the lines stored before, then the lines added.
MonthFees MonthOf(const QList<MonthLine>& stored, const QList<MonthLine>& adds) {
    // The remark belongs to the whole month and is taken from its first stored line; a month
    // without lines starts with none.
    MonthFees month{stored.isEmpty() ? QString() : stored.first().remark, {}};
    // One sequence runs through both lists: two stored lines and one added are numbered 1, 2 and
    // 3.
    int seq = 0;
    for (const MonthLine& line : stored) month.lines.append(line.Stored(++seq, line.kind));
    for (const MonthLine& line : adds) month.lines.append(line.Stored(++seq, line.listedKind));
    return month;
}

// Works on its own copy of the fill. `leftOut` is kept, so a student with nothing to copy still
// shows which lines were refused and why.
StudentFill Skipped(StudentFill fill, FillSkip skip) {
    fill.skip = skip;
    fill.adds.clear();
    return fill;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new reason has no text here.
QString FillSkipText(FillSkip skip) {
    switch (skip) {
        case FillSkip::None:
            return {};
        case FillSkip::HasLines:
            return QStringLiteral("本月已有費用");
        case FillSkip::HasPayments:
            return QStringLiteral("已有入帳資料");
        case FillSkip::NoLinesLastMonth:
            return QStringLiteral("上月沒有費用");
        case FillSkip::NothingToCopy:
            return QStringLiteral("上月費用都不能複製");
        case FillSkip::TooManyLines:
            return QStringLiteral("超過 %1 筆費用").arg(MaxShownLines);
        case FillSkip::UnshownLines:
            return QStringLiteral("有畫面不顯示的費用");
        case FillSkip::HoldsKinds:
            return QStringLiteral("已有這些費用項目");
        case FillSkip::Changed:
            return QStringLiteral("預覽後資料已被變更，請重新預覽");
    }
    return {};
}

// Lists of different length are unequal, and order counts. `month` and `shown` take no part.
bool StudentFill::SameAs(const StudentFill& other) const {
    return skip == other.skip && leftOut == other.leftOut &&
           std::equal(adds.cbegin(), adds.cend(), other.adds.cbegin(), other.adds.cend(), SameLine);
}

StudentFill PlanStudent(Gateway& db, const QString& branch, const StudentMonth& key,
                        const QString& name, const FillSource& source) {
    // The values follow the field order of StudentFill, so a field added there in between must be
    // added here too.
    StudentFill fill{key.StudNo, name, FillSkip::None, {}, {}, std::nullopt, {}};
    const QList<MonthLine> stored = ReadMonthLines(db, branch, key);
    const MonthFigures figures = FiguresOf(stored, ReadReceived(db, branch, key));
    if (source.copyPrevious) {
        // The order of the checks decides which reason is shown: a month with both lines and
        // payments is reported as having lines.
        if (!stored.isEmpty()) return Skipped(fill, FillSkip::HasLines);
        if (figures.hasPayments) return Skipped(fill, FillSkip::HasPayments);
        const QList<MonthLine> previous =
            ReadMonthLines(db, branch, {key.ClassKey, PreviousFeeMonth(key.FeeMonth), key.StudNo});
        if (previous.isEmpty()) return Skipped(fill, FillSkip::NoLinesLastMonth);
        if (previous.size() > MaxShownLines) return Skipped(fill, FillSkip::TooManyLines);
        TakePrevious(previous, fill);
        if (fill.adds.isEmpty()) return Skipped(fill, FillSkip::NothingToCopy);
    } else {
        if (figures.hasPayments) return Skipped(fill, FillSkip::HasPayments);
        if (figures.hasUnshownLines) return Skipped(fill, FillSkip::UnshownLines);
        // Kinds the student already holds are passed over: picking A and B for a student who holds
        // A adds only B.
        for (const MonthLine& line : source.picked)
            if (!HoldsKind(stored, line.listedKind)) fill.adds.append(line);
        if (fill.adds.isEmpty()) return Skipped(fill, FillSkip::HoldsKinds);
        // Stored and added lines count together, since both end up in the month that is written.
        if (stored.size() + fill.adds.size() > MaxShownLines)
            return Skipped(fill, FillSkip::TooManyLines);
    }
    // Reached only when no skip applied, so a fill whose skip is None has a month. FillRun relies
    // on this when it dereferences it.
    fill.month = MonthOf(stored, fill.adds);
    return fill;
}

QList<StudentFill> PlanClass(Gateway& db, const QString& branch, const QString& classKey,
                             const QString& feeMonth, const QList<StudentRow>& students,
                             const FillSource& source) {
    QList<StudentFill> plan;
    for (const StudentRow& student : students) {
        const StudentMonth key{classKey, feeMonth, student.studNo};
        // The snapshot must be read before the plan. If the month changes between the two reads,
        // the snapshot is then the older one and the check at write time notices; the other way
        // round, an outdated plan could pass.
        const StudentMonthSnapshot shown = ReadStudentMonth(db, branch, key);
        StudentFill fill = PlanStudent(db, branch, key, student.name, source);
        fill.shown = shown;
        plan.append(std::move(fill));
    }
    return plan;
}
