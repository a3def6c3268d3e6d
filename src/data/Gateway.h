#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "SharedResultSet.h"
#include "SqlStatement.h"

// The seam every read and write goes through. Mode 2 talks to a database directly, mode 3
// hands signed SQL text to the remote business object. Both keep exactly one result set.
class Gateway {
  public:
    static constexpr short DirectMode = 2;
    static constexpr short RemoteMode = 3;

    virtual ~Gateway() = default;
    virtual short ConnectionMode() const = 0;

    // Runs a query and fills ResultSet(). Errors are raised as DbError.
    virtual void OpenResultSet(const SqlStatement& statement) = 0;
    // The same for a text, which in the remote mode carries the checksum prefix afterwards.
    void OpenResultSet(QString& statement) {
        OpenResultSet(SqlStatement(statement));
        statement = Signed(statement);
    }

    // Runs a statement that returns no rows and reports whether it ran. The direct mode raises
    // a DbError on failure; the remote mode shows its own messages and answers false.
    virtual bool ExecuteStatement(const SqlStatement& statement) = 0;

    // Transaction brackets for a save; the remote mode has no transaction across calls and
    // treats them as no-ops.
    virtual void BeginTransaction() = 0;
    virtual void CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;

    // Begins a transaction that holds the turn numbered `turn`: while it runs, no other
    // transaction holding the same turn runs on the database. Raises DbError with
    // DbError::TimeoutNumber when the turn is not free within `wait`. End it with
    // CommitTransaction or RollbackTransaction. Without a way to hold turns (here: a plain
    // transaction) only the transaction itself is given. The remote mode notes the turn and
    // the turn's queries with their answers for the one call that writes (ExecuteStatements,
    // ExecuteAndRead): the service holds the turn for it and refuses it with ReadsChanged when
    // a query answers otherwise there.
    virtual void BeginTurn(qint64 turn, std::chrono::milliseconds wait) {
        (void)turn;
        (void)wait;
        BeginTransaction();
    }

    // Runs write statements all or nothing, in order. Answers true when every one ran.
    // Direct mode: each runs inside the current transaction; the first failure raises its
    // DbError and the caller's transaction rolls back. Remote mode: all are sent as one call
    // that the service runs in one transaction of its own; an error answer raises DbError
    // naming the failing statement's position, and nothing is written. Against a service
    // without that call the statements are sent one call each, stopping at the first that
    // fails (shown as ExecuteStatement shows it) with the answer false: the ones before it
    // stay written, and the caller must say that the work did not complete.
    virtual bool ExecuteStatements(const SqlStatements& statements) {
        for (const SqlStatement& statement : statements)
            if (!ExecuteStatement(statement)) return false;
        return true;
    }

    // Runs write statements as ExecuteStatements does, then the queries, and answers each
    // query's rows in order; nothing when ExecuteStatements answered false. In a transaction the
    // queries see the writes. Remote mode: one call, whose queries the service answers after
    // the writes in the same transaction.
    virtual std::optional<QVector<QVector<SharedResultSet::Row>>> ExecuteAndRead(
        const SqlStatements& statements, const SqlStatements& queries) {
        if (!ExecuteStatements(statements)) return std::nullopt;
        return ReadAnswers(queries);
    }

    // The text as this mode sends it: in the remote mode with its checksum prefix.
    virtual QString Signed(const QString& text) const { return text; }

    // Closes the connection for good (exit, failed right check).
    virtual void Close() = 0;

    virtual void CreateDataObjects() { ReleaseDataObjects(); }
    virtual void ReleaseDataObjects() { result_->Release(); }

    // The current answer. Hold the pointer while reading: a later query gives the gateway a
    // new set and leaves this one ended and empty, never dangling.
    std::shared_ptr<SharedResultSet> ResultSet() const { return result_; }

    // Within one load that reads the same query text twice with nothing written in between
    // (choosing a class loads the first student's fee lines twice, as the suite's chains do),
    // the second read takes the first answer again. Never beyond that load: another clerk may
    // write meanwhile. Opened and closed by AnswerReuse; nested loads share the outermost one.
    virtual void BeginAnswerReuse() { ++reuseDepth_; }
    virtual void EndAnswerReuse() {
        if (--reuseDepth_ == 0) answers_.clear();
    }

  protected:
    // The rows of each query, one after the other.
    QVector<QVector<SharedResultSet::Row>> ReadAnswers(const SqlStatements& queries) {
        QVector<QVector<SharedResultSet::Row>> answers;
        for (const SqlStatement& query : queries) {
            OpenResultSet(query);
            answers.append(ResultSet()->Rows());
            ReleaseDataObjects();
        }
        return answers;
    }

    // For a mode's OpenResultSet: true when the answer this statement had before is the result
    // again. The set is a new one, as for a query that ran.
    bool ReuseAnswer(const SqlStatement& statement) {
        if (answers_.isEmpty()) return false;
        const auto earlier = answers_.constFind(statement);
        if (earlier == answers_.cend()) return false;
        SetResult(earlier->fieldNames, earlier->rows);
        return true;
    }
    // Keeps the answer just set for the statement, while a load reuses answers.
    void KeepAnswer(const SqlStatement& statement) {
        if (reuseDepth_ > 0) answers_.insert(statement, {result_->FieldNames(), result_->Rows()});
    }
    // Anything written, and every transaction bracket, ends what may be reused.
    void ForgetAnswers() { answers_.clear(); }

    // Takes a new answer; whoever still reads the previous one sees it released.
    void SetResult(QStringList fieldNames, QVector<SharedResultSet::Row> rows) {
        result_->Release();
        result_ = std::make_shared<SharedResultSet>();
        result_->Fill(std::move(fieldNames), std::move(rows));
    }

  private:
    struct Answer {
        QStringList fieldNames;
        QVector<SharedResultSet::Row> rows;
    };

    std::shared_ptr<SharedResultSet> result_ = std::make_shared<SharedResultSet>();
    int reuseDepth_ = 0;
    QHash<SqlStatement, Answer> answers_;
};

// Reuses answers on the gateway for as long as it lives (see Gateway::BeginAnswerReuse).
class AnswerReuse {
  public:
    explicit AnswerReuse(Gateway& gateway) : gateway_(gateway) { gateway_.BeginAnswerReuse(); }
    ~AnswerReuse() { gateway_.EndAnswerReuse(); }
    AnswerReuse(const AnswerReuse&) = delete;
    AnswerReuse& operator=(const AnswerReuse&) = delete;

  private:
    Gateway& gateway_;
};

// Rolls back unless committed: a save that stops on an error leaves nothing half-written.
class TransactionGuard {
  public:
    explicit TransactionGuard(Gateway& gateway) : gateway_(gateway) { gateway_.BeginTransaction(); }
    ~TransactionGuard() {
        if (!committed_) gateway_.RollbackTransaction();
    }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void Commit() {
        gateway_.CommitTransaction();
        committed_ = true;
    }

  private:
    Gateway& gateway_;
    bool committed_ = false;
};
