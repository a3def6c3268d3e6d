#pragma once

#include <QStringList>
#include <memory>

class DirectGateway;

// Undoes after every call what a call can leave in its database session for the calls after it
// on that worker's connection, so that no call changes what a later one sees.
//
// On PostgreSQL (natively and behind ODBC) a function a statement calls, or a trigger a suite's
// statement fires, may create temporary tables (which hide the suite's own), change settings
// (lift the time limit, move the search path, make the session read-only), hold session advisory
// locks (which stop other workers' batches), open cursors, listen, or give sequences a current
// value; all of that is reset, and the session's own settings set again. The prepared statements
// the connection keeps for speed stay: the reset is DISCARD ALL's parts without DEALLOCATE ALL
// and DISCARD PLANS. It runs behind the call in the same exchange with the server, and the worker
// reads its answer when its next call begins. A query of the suite's, which is to change nothing,
// runs in a transaction that is rolled back, and only what a rollback leaves is reset after it.
//
// On SQLite no statement the service runs can create anything or set a PRAGMA (the authorizer,
// the kind check, and PRAGMA table functions take no values): what is checked is that the
// temporary schema is still empty, and a connection found otherwise is opened anew.
class SessionReset {
  public:
    virtual ~SessionReset() = default;

    // The statements that reset the session, to run behind every call; none where there is
    // nothing to reset.
    virtual const QStringList& Statements() const = 0;
    // Those of them still due after a call whose transaction was rolled back, which undid with it
    // the temporary objects, settings, cursors and listening it made: session advisory locks and
    // sequence values stay through a rollback.
    virtual const QStringList& StatementsAfterRollback() const = 0;
    // After them: false when the session still holds what a call left, so the connection must
    // not be used again.
    virtual bool Clean() = 0;
};

// The reset of the database behind `database`; on PostgreSQL the settings the session holds now
// (those the driver and the service set when it was opened) are the ones set again. Raises
// DbError when they cannot be read.
std::unique_ptr<SessionReset> MakeSessionReset(DirectGateway& database);
