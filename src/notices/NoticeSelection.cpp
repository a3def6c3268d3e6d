/*
 * Keeps the chosen month, class and student in step with the lists they index. Each choice reloads
 * the lists below it, so a month must be chosen before a class, whose roster is read for that
 * month.
 */
#include "NoticeSelection.h"

#include "PeriodSelection.h"
#include "text/RocCalendar.h"

namespace {

constexpr int CurrentMonthEntry = 7;

}  // namespace

void NoticeSelection::Load(const QDate& today) {
    months_ = MonthList(today);
    ChooseMonth(CurrentMonthEntry);
}

void NoticeSelection::ChooseMonth(int index) {
    month_ = index;
    classes_ = ReadClassList(db_, branch_, RocYearMonthToAd(months_.value(index)), true);
    // A month without classes passes -1, which empties the roster and makes Request answer an
    // empty class key.
    ChooseClass(classes_.isEmpty() ? -1 : 0);
}

void NoticeSelection::ChooseClass(int index) {
    class_ = index;
    students_.clear();
    if (index >= 0)
        students_ = ReadClassRoster(db_, branch_, classes_.at(index).key,
                                    RocYearMonthToAd(months_.value(month_)));
    student_ = 0;
}

QStringList NoticeSelection::ClassEntries() const {
    QStringList entries;
    for (const ClassEntry& entry : classes_) entries.append(entry.key + u'_' + entry.name);
    return entries;
}

QStringList NoticeSelection::StudentEntries() const {
    QStringList entries{QStringLiteral("全部學生")};
    for (const RosterEntry& student : students_)
        entries.append(student.studNo + u' ' + student.name);
    return entries;
}

NoticeRequest NoticeSelection::Request() const {
    const ClassEntry chosen = class_ >= 0 ? classes_.at(class_) : ClassEntry{};
    // Entry 0 stands for all students, so entry 3 is roster row 2; an empty number asks for the
    // whole class.
    const QString studNo = student_ > 0 ? students_.at(student_ - 1).studNo : QString();
    return {chosen.key, chosen.name, months_.value(month_), studNo};
}
