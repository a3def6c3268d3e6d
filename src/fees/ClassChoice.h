#pragma once

#include <QDate>
#include <QStringList>

#include "ClassLists.h"

class Gateway;

// The choice of a fee month of the fee screen's list, a class on roll in that month and all or
// one of the class's students, as the suite's other programs offer it. Choosing a month loads
// its classes and chooses the first; choosing a class loads its roster and chooses all.
class ClassChoice {
  public:
    ClassChoice(Gateway& db, const QString& branch) : db_(db), branch_(branch) {}

    // The month list of the day, the current month chosen.
    void Load(const QDate& today);
    void ChooseMonth(int index);
    void ChooseClass(int index);
    void ChooseStudent(int index) { student_ = index; }
    // Chooses the month (shown form) and the class (key) another program was working on, all
    // students; false, the choice unchanged, when the list has no such month or class.
    bool ChooseMonthAndClass(const QString& shownMonth, const QString& classKey);

    const QStringList& Months() const { return months_; }
    int MonthIndex() const { return month_; }
    QStringList ClassEntries() const;  // "key_name", as the fee screen's class list
    int ClassIndex() const { return class_; }
    // `first` (what choosing no single student means), then "number name" of each student of
    // the roster.
    QStringList StudentEntries(const QString& first = QStringLiteral("全部學生")) const;
    int StudentIndex() const { return student_; }

    QString ChosenMonth() const { return months_.value(month_); }  // shown form
    // The chosen class; an empty key when the month has none.
    ClassEntry ChosenClass() const;
    // The chosen student; an empty number for "全部學生".
    RosterEntry ChosenStudent() const;

  private:
    Gateway& db_;
    QString branch_;
    QStringList months_;
    int month_ = -1;
    QList<ClassEntry> classes_;
    int class_ = -1;
    QList<RosterEntry> students_;
    int student_ = 0;
};
