#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "SuiteStatements.h"
#include "data/SqlTokens.h"

class DirectGateway;

// What the service allows a signed statement to do, and for how long, told to the database
// engine itself wherever it can be: a correctly signed text is no proof of who wrote it (the
// checksum can be forged), so every call runs exactly one SELECT, INSERT, UPDATE or DELETE
// within a time limit, and a stopping service can cut a running statement short.
class EngineLimits {
  public:
    using Clock = std::chrono::steady_clock;

    virtual ~EngineLimits() = default;

    // Whose rules read the statements' text.
    virtual SqlDialect Dialect() const = 0;

    // Why the client's statement may not run (not one statement, or not of an allowed kind);
    // nothing when it may. Runs nothing.
    virtual std::optional<QString> Refusal(const QString& sql) = 0;

    // Brackets a client's statement: what it does is checked while it runs and it is cut short
    // at the deadline. Statements of the service's own (transaction brackets) run unchecked.
    virtual void Arm(Clock::time_point deadline) = 0;
    virtual void Disarm() = 0;

    // The settings of the transaction of its own that a call's statement runs in outside a batch
    // (SET LOCAL ...), for the deadline armed; none where the engine bounds it without them, and
    // it then runs as it is (SQLite: its own transaction by the engine).
    virtual QStringList Opening(Clock::time_point deadline) const = 0;

    // True when the last statement was cut short by the deadline or by Interrupt().
    virtual bool CutShort() const = 0;

    // Cuts the running statement short, for good: the service is stopping. Any thread.
    virtual void Interrupt() = 0;

    // True when the last failure lies in the connection (lost, read-only, disk I/O, file gone),
    // so the connection must be opened anew rather than used again.
    virtual bool ConnectionFailed() const = 0;
};

// The limits for a connection of the service; the deadline each statement is armed with bounds
// it, also on engines that enforce it themselves (PostgreSQL's statement_timeout).
std::unique_ptr<EngineLimits> MakeEngineLimits(DirectGateway& database, StatementPolicy policy);
