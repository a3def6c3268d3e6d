/*
 * Runs a call's statements on one database connection, each under a check, a time limit and a
 * session reset. OpenResultSet() and ExecuteStatement() hand their work to Checked(), which
 * refuses or arms the limit and, outside a transaction, passes a frame that carries the reset
 * along with the statement. EndCall() belongs behind each call: it rolls back a batch left open,
 * sends the reset if no frame did, and records whether the connection can be used again.
 */
#include "WorkerConnection.h"

#include "ReceivedStatement.h"

WorkerConnection::WorkerConnection(const QString& databaseText, const QString& appDir,
                                   StatementBounds bounds)
    : database_(databaseText, appDir),
      bounds_(bounds),
      limits_(MakeEngineLimits(database_, bounds.statements)),
      reset_(MakeSessionReset(database_)) {
    database_.SetAnswerLimit(bounds.answerCharacters);
}

SqlStatement WorkerConnection::Received(const QString& sql) const {
    return ReceivedStatement(sql, limits_->Dialect()).value_or(SqlStatement(sql));
}

void WorkerConnection::OpenResultSet(const SqlStatement& statement) {
    const QString sql = statement.Text();
    // The suite's queries change nothing; any statement may call what writes.
    const bool changesNothing = bounds_.statements == StatementPolicy::Suite;
    Checked(sql, changesNothing, [&](const StatementFrame* frame) {
        if (frame)
            database_.OpenResultSetAlone(Received(sql), *frame);
        else
            database_.OpenResultSet(Received(sql));
        const auto answer = database_.ResultSet();
        SetResult(answer->FieldNames(), answer->Rows());  // shared, not copied
        database_.ReleaseDataObjects();
    });
}

bool WorkerConnection::ExecuteStatement(const SqlStatement& statement) {
    const QString sql = statement.Text();
    Checked(sql, false, [&](const StatementFrame* frame) {
        if (frame)
            database_.ExecuteStatementAlone(Received(sql), *frame);
        else
            database_.ExecuteStatement(Received(sql));
    });
    return true;
}

void WorkerConnection::EndCall() {
    if (connectionFailed_) return;
    try {
        if (inTransaction_) RollbackTransaction();  // a batch's, left by a failure
    } catch (const DbError&) {
        connectionFailed_ = true;
        return;
    }
    // Still due when the statements ran inside a transaction, where Checked() passes no frame.
    if (!resetSent_) database_.RunAfter(reset_->Statements());
    connectionFailed_ = !reset_->Clean();
}

std::optional<QString> WorkerConnection::Refusal(const QString& sql) const {
    if (bounds_.statements == StatementPolicy::AnyDml) return limits_->Refusal(sql);
    if (IsSuiteStatement(sql, limits_->Dialect())) return std::nullopt;
    return QStringLiteral(
        "此敘述不是本系統程式所用的敘述，服務不予執行。\n"
        "not a statement of the suite's programs");
}

template <typename Run>
void WorkerConnection::Checked(const QString& sql, bool changesNothing, Run run) {
    if (interrupted_)
        throw DbError(DbError::TimeoutNumber, QStringLiteral("the service is stopping"));
    if (const auto why = Refusal(sql)) throw StatementRefused(*why);
    // The earlier of the two counts: with 30 s per statement and callDeadline_ 10 s away, the
    // statement gets 10 s.
    const auto deadline = std::min(EngineLimits::Clock::now() + bounds_.time, callDeadline_);
    limits_->Arm(deadline);
    try {
        if (inTransaction_) {
            run(nullptr);
        } else {
            const StatementFrame frame =
                changesNothing
                    ? StatementFrame{limits_->Opening(deadline), reset_->StatementsAfterRollback(),
                                     false}
                    : StatementFrame{limits_->Opening(deadline), reset_->Statements(), true};
            // Set before running, so that after a failing statement EndCall() does not send the
            // reset a second time.
            resetSent_ = true;
            run(&frame);
        }
        limits_->Disarm();
    } catch (const DbError& error) {
        limits_->Disarm();
        // A stop by the limit is reported as a timeout, whatever error the database gave for it;
        // other errors go on unchanged.
        if (limits_->CutShort())
            throw DbError(
                DbError::TimeoutNumber,
                QStringLiteral("the statement was stopped: the call ran longer than %1 ms, "
                               "or the service is stopping")
                    .arg(bounds_.time.count()));
        connectionFailed_ = connectionFailed_ || limits_->ConnectionFailed();
        throw;
    }
}
