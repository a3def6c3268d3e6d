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
// before anything runs: the extra argument, then every statement's checksum; a refusal names
// the first statement that is not signed. The statements then run in order in one transaction
// that holds the service's batch turn, so two batches never interleave; the first that fails
// rolls all back and its error names its position. `database` is asked for only once the call
// is admitted; `caller` is who called, for the log of refusals.
BatchAnswer RunBatch(const QByteArray& body, const StatementKey& key,
                     const std::function<Gateway&()>& database, const QString& caller);
