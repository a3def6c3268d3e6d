#pragma once

#include <QList>
#include <QString>

class Gateway;

// A class of the fee month's class list: its key and name.
struct ClassEntry {
    QString key;
    QString name;
};
// The classes of the fee month ("YYYYMM"), as the fee screen lists them, on roll or closed.
QList<ClassEntry> ReadClassList(Gateway& db, const QString& branch, const QString& feeMonth,
                                bool onRoll);

// Students of the class roster of the fee month ("YYYYMM"): number and name.
struct RosterEntry {
    QString studNo;
    QString name;
};
QList<RosterEntry> ReadClassRoster(Gateway& db, const QString& branch, const QString& classKey,
                                   const QString& feeMonth);
