#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class Gateway;
struct StatementKey;

// The answer of a call: its HTTP status and JSON body.
struct BatchAnswer {
    int status;
    QByteArray body;
};

// The service's all-or-nothing call (RemoteWire::BatchOperation). The body is checked whole
// before anything runs: the extra argument, then the checksum of every statement and query; a
// refusal names the first statement that is not signed. Then, in one transaction holding the
// batch's turn (the one a program's own transaction takes for the same student month, or one
// turn for all batches that name none): the expectations are checked, any unmet one answering
// a conflict with nothing written; the statements run in order, the first that fails rolling
// all back with its position named; the read-backs are answered. `database` is asked for only
// once the call is admitted; `caller` is who called, for the log of refusals.
BatchAnswer RunBatch(const QByteArray& body, const StatementKey& key,
                     const std::function<Gateway&()>& database, const QString& caller);
