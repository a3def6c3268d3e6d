#pragma once

#include <QSqlDriver>
#include <memory>
#include <optional>

#include "EngineStatements.h"
#include "Gateway.h"

class QSqlQuery;

// Creates the empty file a SQLite connection text names, when there is none yet: only for who
// means to create a database (the demo data, tests). A connection never creates its file.
void CreateSqliteFile(const QString& connectionText, const QString& appDir);

// Mode 2: a QtSql connection, open for the whole run, chosen by the connection text
// (native SQLite, native PostgreSQL, or ODBC for anything else).
class DirectGateway : public Gateway {
  public:
    // Whether statements are prepared once and run again (the program's way), or every text is
    // handed to the database as it is (what prepared statements are measured and checked by).
    enum class Statements { Prepared, AsText };

    // Opens the connection; raises DbError when the database layer refuses it.
    DirectGateway(const QString& connectionText, const QString& appDir,
                  Statements statements = Statements::Prepared);
    ~DirectGateway() override;
    DirectGateway(const DirectGateway&) = delete;
    DirectGateway& operator=(const DirectGateway&) = delete;

    using Gateway::OpenResultSet;

    short ConnectionMode() const override { return DirectMode; }
    void OpenResultSet(const SqlStatement& statement) override;
    bool ExecuteStatement(const SqlStatement& statement) override;
    // Where the engine takes them at once (PostgreSQL, in a transaction), one exchange for all.
    bool ExecuteStatements(const SqlStatements& statements) override;
    void BeginTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;
    // SQLite: BEGIN IMMEDIATE, waiting up to `wait` for the database's one writer slot, so
    // turns are in fact held per database. PostgreSQL: a transaction-scoped advisory lock on
    // `turn`, waited for up to `wait` (lock_timeout, which then stays the bound of every lock
    // wait of the transaction). ODBC: a plain transaction; the driver's engine is not known.
    void BeginTurn(qint64 turn, std::chrono::milliseconds wait) override;
    void Close() override;

    // Runs one query or statement outside any transaction as a transaction of its own:
    // `frame.opening` (that transaction's settings, SET LOCAL ...) before it and the COMMIT
    // after it (ROLLBACK when it failed or the frame says so); without `opening` it runs as it is,
    // its own transaction by the engine. `frame.after` runs behind it however it ended, and
    // AwaitAfter() tells what it did. On PostgreSQL all of it is one exchange with the server and
    // `after` is read only by AwaitAfter(); elsewhere the parts run one after the other.
    void OpenResultSetAlone(const SqlStatement& statement, const StatementFrame& frame);
    void ExecuteStatementAlone(const SqlStatement& statement, const StatementFrame& frame);
    // Runs `after` on its own, ending first a transaction left open.
    void RunAfter(const QStringList& after);
    // What the `after` run last did: false when any of it failed, or left a transaction open.
    // Call it before the connection is used again.
    bool AwaitAfter();

    // The Qt driver in use ("QSQLITE", "QPSQL", "QODBC").
    // Kept, not asked of QtSql: finding a connection by its name takes a process-wide lock.
    const QString& DriverName() const { return driver_; }
    // The engine behind the driver, as far as QtSql tells it (also behind ODBC).
    QSqlDriver::DbmsType Dbms() const;
    // The engine's own connection (sqlite3*, PGconn*) for what QtSql does not offer.
    QVariant DriverHandle() const;

    // Queries whose values add up to more than this many characters (three more each for its
    // quotes and separator on the wire) are refused with a DbError
    // while they are read, so a huge answer never sits in memory whole; 0: no bound.
    void SetAnswerLimit(qint64 characters) { answerLimit_ = characters; }

  private:
    // The text QtSql runs: the values written in, escapes translated for the native drivers.
    QString SqlFor(const SqlStatement& statement) const;
    // True when the engine did the work; raises what failed; false when the engine declined it.
    bool Ran(EngineStatements::Outcome outcome, const QSqlError& error) const;
    // Runs the statement through the engine's own library where it takes it; true when it ran.
    bool RanOnEngine(const SqlStatement& statement, EngineStatements::Answer& answer);
    void ReadThroughQt(const QString& sql, EngineStatements::Answer& answer);
    // Runs the translated statement as text through QtSql; raises a DbError on failure.
    QSqlQuery RunText(const QString& sql, bool forwardOnly);
    [[noreturn]] void Raise(const class QSqlError& error) const;
    // Runs the statement alone on the engine, in one exchange; false when the engine declined.
    bool RanAloneOnEngine(const SqlStatement& statement, const StatementFrame& frame,
                          EngineStatements::Answer& answer);
    // Runs `run` as a transaction of its own, one statement at a time, `after` behind it.
    template <typename Run>
    void RunAloneByParts(const StatementFrame& frame, Run run);

    QString connectionName_;
    QString driver_;
    QString connectionText_;             // kept only to keep its passwords out of error texts
    std::optional<SqlDialect> escapes_;  // the dialect escapes are translated into, if any
    // The engine's own statements where the engine has them (SQLite, PostgreSQL); none on
    // ODBC, whose drivers bind values their own way, so every statement runs as its text there.
    std::unique_ptr<EngineStatements> engine_;
    qint64 answerLimit_ = 0;
    bool afterFailed_ = false;  // of an `after` run through QtSql
};
