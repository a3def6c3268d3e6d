#pragma once

#include <QString>
#include <QStringList>

// A query that holds `values` texts of 512 KiB at once in SQLite's heap (the arguments of one
// max(), up to 127), each well within the service's bound of one value, and answers "a". It
// calls only functions the service lets a statement call.
inline QString HeapHungryQuery(int values) {
    QStringList arguments;
    for (int i = 0; i < values; ++i) arguments.append(QStringLiteral("s || '%1'").arg(i));
    return QStringLiteral(
               "select substr(max(%1), 1, 1) from (with recursive r(n, s) as (select 1, 'abcd' "
               "union all select n + 1, s || s from r where n < 18) select s from r where n = 18)")
        .arg(arguments.join(u", "));
}
