#pragma once

#include <QByteArray>
#include <chrono>
#include <memory>

class DirectGateway;
struct pg_conn;

// Undoes after every call what a call can leave in its database session for the calls after it
// on that worker's connection. A function a statement calls may create temporary tables (which
// hide the suite's own), change settings (lift the time limit, move the search path), hold
// session advisory locks (which stop other workers' batches), open cursors, listen, or give
// sequences a current value; all of that is reset, and the service's own settings of the session
// are set again. The prepared statements the connection keeps for speed stay: that is why the
// reset is DISCARD ALL's parts without DEALLOCATE ALL and DISCARD PLANS.
//
// The reset is sent when a call ends and its answer read when the next call begins, so no
// caller waits for it; the server runs it before anything the next call sends.
class SessionReset {
  public:
    virtual ~SessionReset() = default;

    // After a call. False when the reset could not be sent.
    virtual bool Send() = 0;
    // Before the next call: false when the reset failed, so the session may hold what a call
    // left and the connection must not be used again.
    virtual bool Await() = 0;
};

// The reset of a PostgreSQL connection: its settings as they stand now (those the driver and
// the service set when it was opened) are the ones set again. Nothing to reset on other engines
// (SQLite's authorizer lets no statement create or set anything). Raises DbError when the
// settings cannot be read.
std::unique_ptr<SessionReset> MakeSessionReset(DirectGateway& database);
