/*
 * Records writes under a mutex, so that several threads may report at once; saves are appended in
 * call order and payments summed per fee way.
 */
#include "WriteLedger.h"

#include <QMutexLocker>

void WriteLedger::Saved(const QString& branch, const StudentMonth& month, const Save& save) {
    const QMutexLocker lock(&mutex_);
    saves_[KeyOf(branch, month)].append(save);
}

void WriteLedger::Posted(const QString& branch, const StudentMonth& month, const QString& way,
                         double amount) {
    const QMutexLocker lock(&mutex_);
    // A way not seen before starts at count 0 and amount 0.
    Paid& paid = paid_[KeyOf(branch, month) + u'|' + way];
    ++paid.count;
    paid.amount += amount;
}

QString WriteLedger::KeyOf(const QString& branch, const StudentMonth& month) {
    return QStringList{branch, month.ClassKey, month.FeeMonth, month.StudNo}.join(u'|');
}
