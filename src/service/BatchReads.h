#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "data/RemoteWire.h"

class Gateway;

// The reads a batch carries besides its statements (RemoteWire::BatchArguments), their SQL
// texts admitted: expectations, checked in the batch's transaction before its first statement,
// and read-backs, answered after its last.

// A query and the rows the program saw it answer.
struct ExpectedAnswer {
    QString sql;
    RemoteWire::Rows rows;
};

// The positions (from 1) of the expectations whose queries answer otherwise now.
QList<int> UnmetExpectations(Gateway& db, const QVector<ExpectedAnswer>& expectations);

// The answers of the queries, as a query call would send them.
QVector<RemoteWire::Answer> ReadBack(Gateway& db, const QStringList& queries);
