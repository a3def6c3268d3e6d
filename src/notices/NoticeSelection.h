#pragma once

#include <QDate>
#include <QStringList>

#include "NoticeLoader.h"

class Gateway;

// What the notice window offers: the fee months of the fee screen's list, the classes on roll
// in the chosen month, and all or one of the chosen class's students. Choosing a month loads
// its classes and chooses the first; choosing a class loads its students and chooses all.
class NoticeSelection {
  public:
    NoticeSelection(Gateway& db, const QString& branch) : db_(db), branch_(branch) {}

    void Load(const QDate& today);
    void ChooseMonth(int index);
    void ChooseClass(int index);
    void ChooseStudent(int index) { student_ = index; }

    const QStringList& Months() const { return months_; }
    int MonthIndex() const { return month_; }
    QStringList ClassEntries() const;
    int ClassIndex() const { return class_; }
    // "全部學生" first, then "number name" of each student of the roster.
    QStringList StudentEntries() const;
    int StudentIndex() const { return student_; }

    // The notices chosen; an empty class key when the month has no class.
    NoticeRequest Request() const;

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
