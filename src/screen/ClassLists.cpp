/*
 * Runs the class list and roster queries and copies their rows into plain lists, so callers get no
 * result set to look after. Both functions open, read to the end and release, in that order.
 */
#include "ClassLists.h"

#include "ClassRoster.h"
#include "PeriodSelection.h"
#include "data/Gateway.h"
#include "text/TextRoutines.h"

QList<ClassEntry> ReadClassList(Gateway& db, const QString& branch, const QString& feeMonth,
                                bool onRoll) {
    QString sql = ClassListStatement(branch, feeMonth, onRoll);
    db.OpenResultSet(sql);
    const auto result = db.ResultSet();
    QList<ClassEntry> classes;
    // Fields are taken by position: the statement must select the key first, then the name.
    for (; !result->Eof(); result->MoveNext())
        classes.append({NzText(result->Field(0)), NzText(result->Field(1))});
    db.ReleaseDataObjects();
    return classes;
}

QList<RosterEntry> ReadClassRoster(Gateway& db, const QString& branch, const QString& classKey,
                                   const QString& feeMonth) {
    QString sql = RosterStatement(branch, classKey, feeMonth);
    db.OpenResultSet(sql);
    const auto result = db.ResultSet();
    QList<RosterEntry> roster;
    for (; !result->Eof(); result->MoveNext())
        roster.append({NzText(result->Field(0)), NzText(result->Field(1))});
    // Released only after the loop, which still reads from the result.
    db.ReleaseDataObjects();
    return roster;
}
