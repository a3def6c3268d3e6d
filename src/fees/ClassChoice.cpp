/*
 * Keeps three dependent choices in step: month, class and student. Choosing on one level reloads
 * the lists below it and resets their indexes, so an index is meaningful only for the list held at
 * that time. Load comes first, as it fills the month list the other calls look into.
 */
#include "ClassChoice.h"

#include "FeeMonthList.h"
#include "text/RocCalendar.h"

void ClassChoice::Load(const QDate& today) {
    months_ = MonthList(today);
    ChooseMonth(CurrentMonthEntry);
}

void ClassChoice::ChooseMonth(int index) {
    // Set before the classes are read, because ChosenMonth looks the month up by this index.
    month_ = index;
    classes_ = ReadClassList(db_, branch_, RocYearMonthToAd(ChosenMonth()), true);
    ChooseClass(classes_.isEmpty() ? -1 : 0);
}

void ClassChoice::ChooseClass(int index) {
    class_ = index;
    students_.clear();
    if (index >= 0)
        students_ =
            ReadClassRoster(db_, branch_, classes_.at(index).key, RocYearMonthToAd(ChosenMonth()));
    // 0 means all students, so a student's index is one more than the place in the roster.
    student_ = 0;
}

bool ClassChoice::ChooseMonthAndClass(const QString& shownMonth, const QString& classKey) {
    const int month = months_.indexOf(shownMonth);
    if (month < 0 || classKey.isEmpty()) return false;
    // Read into a local list, so that a class that is not found leaves the members as they were.
    const QList<ClassEntry> classes =
        ReadClassList(db_, branch_, RocYearMonthToAd(shownMonth), true);
    for (int i = 0; i < classes.size(); ++i) {
        if (classes.at(i).key != classKey) continue;
        month_ = month;
        classes_ = classes;
        ChooseClass(i);
        return true;
    }
    return false;
}

QStringList ClassChoice::ClassEntries() const {
    QStringList entries;
    for (const ClassEntry& entry : classes_) entries.append(entry.key + u'_' + entry.name);
    return entries;
}

QStringList ClassChoice::StudentEntries(const QString& first) const {
    QStringList entries{first};
    for (const RosterEntry& student : students_)
        entries.append(student.studNo + u' ' + student.name);
    return entries;
}

ClassEntry ClassChoice::ChosenClass() const {
    return classes_.value(class_);
}

RosterEntry ClassChoice::ChosenStudent() const {
    // Index 0 asks for entry -1, which value() answers with an empty entry; index 1 gives the
    // first student.
    return students_.value(student_ - 1);
}
