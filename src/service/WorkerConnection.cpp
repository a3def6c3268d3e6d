#include "WorkerConnection.h"

#include "ReceivedStatement.h"

WorkerConnection::WorkerConnection(const QString& databaseText, const QString& appDir,
                                   StatementBounds bounds)
    : database_(databaseText, appDir),
      bounds_(bounds),
      limits_(MakeEngineLimits(database_, bounds.time, bounds.statements)),
      reset_(MakeSessionReset(database_)) {
    database_.SetAnswerLimit(bounds.answerCharacters);
}

SqlStatement WorkerConnection::Received(const QString& sql) const {
    return ReceivedStatement(sql, limits_->Dialect()).value_or(SqlStatement(sql));
}

void WorkerConnection::OpenResultSet(const SqlStatement& statement) {
    const QString sql = statement.Text();
    Checked(sql, [&] {
        database_.OpenResultSet(Received(sql));
        const auto answer = database_.ResultSet();
        SetResult(answer->FieldNames(), answer->Rows());  // shared, not copied
        database_.ReleaseDataObjects();
    });
}

bool WorkerConnection::ExecuteStatement(const SqlStatement& statement) {
    const QString sql = statement.Text();
    bool ran = false;
    Checked(sql, [&] { ran = database_.ExecuteStatement(Received(sql)); });
    return ran;
}

std::optional<QString> WorkerConnection::Refusal(const QString& sql) const {
    if (bounds_.statements == StatementPolicy::AnyDml) return limits_->Refusal(sql);
    if (IsSuiteStatement(sql, limits_->Dialect())) return std::nullopt;
    return QStringLiteral(
        "此敘述不是本系統程式所用的敘述，服務不予執行。\n"
        "not a statement of the suite's programs");
}

template <typename Run>
void WorkerConnection::Checked(const QString& sql, Run run) {
    if (interrupted_)
        throw DbError(DbError::TimeoutNumber, QStringLiteral("the service is stopping"));
    if (const auto why = Refusal(sql)) throw StatementRefused(*why);
    limits_->Arm(std::min(EngineLimits::Clock::now() + bounds_.time, callDeadline_));
    try {
        run();
        limits_->Disarm();
    } catch (const DbError& error) {
        limits_->Disarm();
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
