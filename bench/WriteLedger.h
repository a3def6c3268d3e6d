#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include "fees/StudentMonth.h"

// Every write the clerks were told was done, to be compared with the tables afterwards.
// A save is known by the remark it wrote (unique to it) and by the remark of the month as the
// clerk was shown it, so the saves of one student month must form one unbroken chain, each on
// top of the one before: two stored saves on top of the same shown month would be an update
// lost.
class WriteLedger {
  public:
    struct Save {
        QString shownRemark;  // the remark of the month when the clerk read it
        QString remark;       // the remark this save wrote, unique to it
    };
    struct Paid {
        long count = 0;
        double amount = 0;
    };

    void Saved(const QString& branch, const StudentMonth& month, const Save& save);
    void Posted(const QString& branch, const StudentMonth& month, const QString& way,
                double amount);

    // Read only while no clerk runs. Keyed by "BRANCH|CLASS|YYYYMM|STUDENT" (and "|WAY").
    const QHash<QString, QList<Save>>& Saves() const { return saves_; }
    const QHash<QString, Paid>& Payments() const { return paid_; }

    static QString KeyOf(const QString& branch, const StudentMonth& month);

  private:
    QMutex mutex_;
    QHash<QString, QList<Save>> saves_;
    QHash<QString, Paid> paid_;
};
