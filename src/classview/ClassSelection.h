#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

#include "fees/ClassLists.h"

class Dialogs;
class Gateway;

// The choice of a fee month and a class, as the fee screen offers it: the fee screen's month
// list (or a month typed), the classes on roll in that month or the closed ones.
class ClassSelection {
  public:
    ClassSelection(Gateway& db, const QString& branch, Dialogs& dialogs)
        : db_(db), branch_(branch), dialogs_(dialogs) {}

    // The month list of the day, the current month chosen, its classes on roll, none chosen.
    void Load(const QDate& today);
    // A month of the list or typed (YYMM, YYY/MM, ...); false when it is not a fee month, the
    // person told and the choice unchanged. The class stays chosen while the new list holds it.
    bool ChooseMonth(const QString& text);
    void ChooseOnRoll(bool onRoll);
    void ChooseClass(int index);
    // The month (shown form) and class (key) handed over by another program, looked for among
    // the classes on roll, then the closed ones; false, the choice unchanged, when not found.
    bool ChooseMonthAndClass(const QString& shownMonth, const QString& classKey);

    const QStringList& Months() const { return months_; }
    int MonthIndex() const { return static_cast<int>(months_.indexOf(month_)); }
    QString ChosenMonth() const { return month_; }  // shown form
    QString ChosenFeeMonth() const;                 // "YYYYMM"
    bool OnRoll() const { return onRoll_; }
    QStringList ClassEntries() const;  // "key_name", as the fee screen's class list
    int ClassIndex() const { return class_; }
    // The chosen class; an empty key when none is chosen.
    ClassEntry ChosenClass() const { return classes_.value(class_); }

  private:
    void LoadClasses();

    Gateway& db_;
    QString branch_;
    Dialogs& dialogs_;
    QStringList months_;
    QString month_;
    bool onRoll_ = true;
    QList<ClassEntry> classes_;
    int class_ = -1;
};
