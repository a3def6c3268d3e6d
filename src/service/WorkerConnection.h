#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "EngineLimits.h"
#include "SessionReset.h"
#include "SuiteStatements.h"
#include "data/DbError.h"
#include "data/DirectGateway.h"

// A call's statement the service will not run: raised before it reaches the database.
class StatementRefused : public DbError {
  public:
    static constexpr qint32 ForbiddenNumber = 403;
    explicit StatementRefused(const QString& why) : DbError(ForbiddenNumber, why) {}
};

// What one statement of a call may be and take.
struct StatementBounds {
    std::chrono::milliseconds time;
    qint64 answerCharacters;  // the values of a query's answer, added up
    StatementPolicy statements = StatementPolicy::Suite;
};

// A worker's own database connection: runs the statements of the service's callers, each alone,
// of an allowed kind and within its bounds (EngineLimits). A statement outside a batch is a
// transaction of its own, bounded by that transaction's settings. A statement that ran out of
// time is raised with the congestion number. After a failure of the connection itself it is used
// no more: ConnectionFailed() tells the worker to open a new one. Each call leaves the session as
// it found it (SessionReset): the reset runs behind its last statement.
class WorkerConnection final : public Gateway {
  public:
    // Opens the connection; raises DbError when the database refuses it.
    WorkerConnection(const QString& databaseText, const QString& appDir, StatementBounds bounds);

    using Gateway::OpenResultSet;

    short ConnectionMode() const override { return DirectMode; }
    // The statement's text is what is checked; its literals are bound where the received text
    // allows (ReceivedStatement).
    void OpenResultSet(const SqlStatement& statement) override;
    bool ExecuteStatement(const SqlStatement& statement) override;
    void BeginTransaction() override {
        database_.BeginTransaction();
        inTransaction_ = true;
    }
    void CommitTransaction() override {
        database_.CommitTransaction();
        inTransaction_ = false;
    }
    void RollbackTransaction() override {
        inTransaction_ = false;
        database_.RollbackTransaction();
    }
    void BeginTurn(qint64 turn, std::chrono::milliseconds wait) override {
        database_.BeginTurn(turn, wait);
        inTransaction_ = true;
    }
    void Close() override { database_.Close(); }
    void ReleaseDataObjects() override {
        Gateway::ReleaseDataObjects();
        database_.ReleaseDataObjects();
    }

    // Ends the running statement and refuses every later one: the service is stopping. Safe
    // from any thread while the connection exists.
    void Interrupt() {
        interrupted_ = true;
        limits_->Interrupt();
    }
    bool ConnectionFailed() const { return connectionFailed_; }

    // True when the connection can take a call: it has not failed, and the session was reset
    // after the call before. Waits for that reset.
    bool Ready() {
        connectionFailed_ = connectionFailed_ || !database_.AwaitAfter();
        return !connectionFailed_;
    }
    // Starts a call: its statements, all of them together, end within the statement time.
    void BeginCall() {
        callDeadline_ = EngineLimits::Clock::now() + bounds_.time;
        resetSent_ = false;
    }
    // Ends the call begun: what it left in the session is undone before the next. Also the
    // suite's own statements are followed by the reset: a trigger of the installation's they
    // fire may leave as much in the session as a function called.
    void EndCall();

  private:
    // Why the statement may not run at all; nothing when it may.
    std::optional<QString> Refusal(const QString& sql) const;
    // Runs the statement checked and bounded: `run` is given the frame of the statement's own
    // transaction outside a batch (rolled back when it `changesNothing`), null inside one.
    template <typename Run>
    void Checked(const QString& sql, bool changesNothing, Run run);
    SqlStatement Received(const QString& sql) const;

    DirectGateway database_;
    StatementBounds bounds_;
    std::unique_ptr<EngineLimits> limits_;
    std::unique_ptr<SessionReset> reset_;
    bool connectionFailed_ = false;
    bool inTransaction_ = false;  // a batch's
    bool resetSent_ = false;      // with the call's statement
    EngineLimits::Clock::time_point callDeadline_ = EngineLimits::Clock::time_point::max();
    std::atomic<bool> interrupted_ = false;
};
