#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <chrono>
#include <memory>

#include "SharedResultSet.h"
#include "SqlStatement.h"
#include "SqlTokens.h"

// Bounds the characters of one answer while it is read, so that a huge answer never sits in
// memory whole. About what a value takes on the wire counts: its text, its quotes and its
// separator.
class AnswerBound {
  public:
    explicit AnswerBound(qint64 characters) : limit_(characters) {}
    bool Bounded() const { return limit_ > 0; }
    // Counts a value; raises the answer-size DbError once the answer holds more than the bound.
    void Count(qint64 valueCharacters) {
        if (limit_ <= 0) return;
        used_ += 3 + valueCharacters;
        if (used_ > limit_) Refuse();
    }
    void Count(const QVariant& value) {
        if (limit_ > 0) Count(value.isNull() ? 0 : value.toString().size());
    }

  private:
    [[noreturn]] void Refuse() const;

    qint64 limit_;
    qint64 used_ = 0;
};

// What a statement run as a transaction of its own carries along (EngineStatements::RunAlone).
struct StatementFrame {
    QStringList opening;  // run first in the transaction: its own settings (SET LOCAL ...)
    QStringList after;    // run behind the transaction, outside it
    // False: the transaction is rolled back even when its statement ran (a query that is to
    // change nothing), and everything it did with it.
    bool commit = true;
};

// One connection's statements run through the engine's own client library, on the handle
// QtSql opened, prepared once by their SQL (escapes translated) and run again with their values
// bound. Qt's value handling and its row-by-row reading cost more than most of the screen's
// statements take to run.
//
// What the reader sees is what the statement's text gives through QtSql: the same value types,
// nulls and failures, and the same field names wherever a value stands after the query's FROM.
// Whenever that cannot be promised the engine declines and the caller runs the text through
// QtSql.
class EngineStatements {
  public:
    virtual ~EngineStatements() = default;

    struct Answer {
        QStringList fieldNames;
        QVector<SharedResultSet::Row> rows;
    };

    // Declined: nothing ran. Ran: `answer` holds the rows (none for a change). Failed: `error`
    // holds the failure as QtSql would have reported it for the text.
    enum class Outcome { Declined, Ran, Failed };

    virtual Outcome Run(const SqlStatement& statement, Answer& answer, AnswerBound& bound,
                        QSqlError& error) = 0;

    // Runs changes in their order, inside the current transaction, where the engine can hand
    // them over at once. Ran: every one ran. Failed: `error` holds the first failure, and
    // nothing after it ran. Declined: nothing ran; the caller runs them one by one.
    virtual Outcome RunChanges(const SqlStatements& statements, QSqlError& error) {
        (void)statements;
        (void)error;
        return Outcome::Declined;
    }

    // Begins a transaction and runs the texts `statements` in it, all in one exchange with the
    // engine.
    // Failed: `error` holds the first failure, nothing after it ran, and the caller rolls back.
    // Declined: nothing ran.
    virtual Outcome BeginWith(const QStringList& statements, QSqlError& error) {
        (void)statements;
        (void)error;
        return Outcome::Declined;
    }

    // Begins a transaction holding the turn numbered `turn`, waiting up to `wait` for it, where
    // the engine does so itself (Gateway::BeginTurn). Declined: nothing ran. Failed: `error`
    // holds the failure as QtSql would have reported it for the same statements.
    virtual Outcome BeginTurn(qint64 turn, std::chrono::milliseconds wait, QSqlError& error) {
        (void)turn;
        (void)wait;
        (void)error;
        return Outcome::Declined;
    }

    // Runs one statement in a transaction of its own, all in one exchange with the engine:
    // BEGIN, `frame.opening` (that transaction's own settings), the statement, then COMMIT (or
    // ROLLBACK, as the frame says), which rolls back a transaction whose statement failed;
    // `frame.after` follows outside the
    // transaction, however it ended, and what it did is AwaitAfter()'s. Declined: nothing ran
    // (the connection is in a transaction, or the statement does not run prepared).
    virtual Outcome RunAlone(const SqlStatement& statement, const StatementFrame& frame,
                             Answer& answer, AnswerBound& bound, QSqlError& error) {
        (void)statement;
        (void)frame;
        (void)answer;
        (void)bound;
        (void)error;
        return Outcome::Declined;
    }

    // Sends `after` on its own, ending first a transaction left open; AwaitAfter() says what it
    // did. False when the engine does not send it (the caller runs it then).
    virtual bool SendAfter(const QStringList& after) {
        (void)after;
        return false;
    }

    // Reads what the `after` sent last did, before anything else uses the connection: false
    // when any of it failed, or a transaction is still open. True when nothing was sent.
    virtual bool AwaitAfter() { return true; }

    // Drops every prepared statement; statements that change the schema call for it.
    virtual void Clear() = 0;

  protected:
    // A statement with more values is a load of many rows, written once.
    static constexpr qsizetype MaxValues = 64;

    // Whether a statement not prepared before is one to prepare: a single SELECT, INSERT, UPDATE
    // or DELETE with a placeholder for each of its values and no other, of no more values than
    // MaxValues. Anything else runs as its text; a text that is no such statement may change the
    // schema, and the kept statements go.
    bool MayPrepare(const SqlStatement& statement, SqlDialect dialect);
};

// The engine statements for a QtSql driver's handle ("QSQLITE" with a sqlite3*, "QPSQL" with a
// PGconn*); none for any other driver, whose texts then all run through QtSql.
std::unique_ptr<EngineStatements> MakeEngineStatements(const QString& driverName,
                                                       const QVariant& handle);
