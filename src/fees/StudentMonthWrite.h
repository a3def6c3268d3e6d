#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "FeeStatements.h"
#include "StudentMonth.h"

class Gateway;

// A whole student month as the fee screen's save stores it: the remark and the lines, in row
// order (DATA_SEQ the line's row number).
struct MonthFees {
    QString remark;
    QList<StoredLine> lines;
};

// The save's writes for the month: the processing flag set back when a stored "Z1" line goes,
// the lines replaced, the summary rows of fee ways 1, 2 and 3 rebuilt. Reads what it needs (the
// stored "Z1" lines, the paid amounts), so build it inside the month's turn.
QStringList StudentMonthWrites(Gateway& db, const QString& branch, const StudentMonth& key,
                               const MonthFees& fees, const QString& user,
                               const std::function<QDateTime()>& now);

// How one student month's piece of work ended.
enum class MonthWrite { Written, Declined, Incomplete };

// Runs one piece of work on a student month in the month's turn: `prepare` reads what is stored
// once the turn is held and answers the writes, or nullopt to write nothing (Declined); the writes
// then go as one all-or-nothing call and are committed. Incomplete: in the remote mode against a
// service without that call, the writes stopped part-way. A failing database raises DbError and
// leaves nothing of the month written.
MonthWrite WriteInTurn(Gateway& db, const QString& branch, const StudentMonth& key,
                       const std::function<std::optional<QStringList>()>& prepare);
