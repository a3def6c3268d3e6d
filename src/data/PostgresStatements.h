#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include "EngineStatements.h"

struct pg_conn;

// A PostgreSQL connection's statements, prepared on the server by their SQL once and run again
// through libpq with their values bound: a text as text of no stated type, as the literal it
// stands for would be read, a number as numeric; every row of an answer is taken at once and
// read as QtSql's driver reads it. With every value a parameter, the server plans a statement
// once for all its values.
//
// PostgreSQL aborts a transaction on any failed statement, a failed prepare included. Within a
// transaction a template is therefore prepared under a savepoint, so a text that does not
// prepare leaves the transaction as it was and runs as it is. Outside a transaction a statement
// that failed prepared left nothing behind and is declined, so its text gives its own failure;
// within one the failure is final and reported as it came.
class PostgresStatements final : public EngineStatements {
  public:
    explicit PostgresStatements(pg_conn* connection);
    PostgresStatements(const PostgresStatements&) = delete;
    PostgresStatements& operator=(const PostgresStatements&) = delete;

    Outcome Run(const SqlStatement& statement, Answer& answer, AnswerBound& bound,
                QSqlError& error) override;
    Outcome RunChanges(const SqlStatements& statements, QSqlError& error) override;
    Outcome BeginWith(const QStringList& statements, QSqlError& error) override;
    Outcome RunAlone(const SqlStatement& statement, const StatementFrame& frame, Answer& answer,
                     AnswerBound& bound, QSqlError& error) override;
    bool SendAfter(const QStringList& after) override;
    bool AwaitAfter() override;
    void Clear() override;

  private:
    static constexpr qsizetype MaxStatements = 256;

    // The service's own statements of no values, each text the same every time (BEGIN, COMMIT,
    // what follows a statement run alone), prepared once, outside a transaction, so the server
    // does not parse them again; a text that does not prepare is sent as it is.
    void PrepareFixed(const QString& sql);
    bool SendFixed(const QString& sql);
    // Sends the statements of `after` into the pipeline, closed by a sync point; they are read
    // by Settle().
    bool SendAfterPart(const QStringList& after);
    // Reads the results of an `after` sent, if any, and leaves the pipeline: the connection is
    // free for what follows.
    void Settle();

    // A statement prepared on the server: its name, and which of its values are numbers.
    struct Statement {
        QByteArray name;
        QVarLengthArray<bool, 16> numbers;
    };

    // The name the statement's SQL is prepared under; empty when it does not prepare (now).
    QByteArray Prepared(const SqlStatement& statement, bool inTransaction);
    // Lets a statement go that failed: it may describe tables as they were.
    void Forget(const QString& text);
    // Deallocates what was let go, once no transaction could be aborted by a failure of it.
    void DropForgotten();

    pg_conn* connection_;
    quint64 lastName_ = 0;
    QHash<QString, Statement> prepared_;
    QSet<QString> unpreparable_;
    QHash<QString, QByteArray> fixed_;  // by text; empty: it does not prepare
    QList<QByteArray> forgotten_;
    qsizetype afterQueries_ = 0;  // the statements of an `after` sent and not read yet
    bool afterPending_ = false;
    bool afterFailed_ = false;
};
