#include "PostgresStatements.h"

#include <libpq-fe.h>

#include <optional>
#include <vector>

#include "PostgresResult.h"
#include "StatementTemplate.h"

namespace {

// Bound values as libpq takes them: text, of no stated type, so that the server gives each the
// type it would give the literal in its place.
class TextValues {
  public:
    explicit TextValues(const QStringList& values) {
        bytes_.reserve(values.size());
        for (const QString& value : values) bytes_.append(value.toUtf8());
        for (const QByteArray& value : bytes_) pointers_.push_back(value.constData());
    }
    int Count() const { return static_cast<int>(pointers_.size()); }
    const char* const* Pointers() const { return pointers_.data(); }

  private:
    QList<QByteArray> bytes_;
    std::vector<const char*> pointers_;
};

// PostgreSQL numbers its placeholders.
QString NumberedText(const StatementTemplate& statement) {
    QString text;
    text.reserve(statement.text.size() + 2 * statement.placeholders.size());
    qsizetype copied = 0;
    for (qsizetype i = 0; i < statement.placeholders.size(); ++i) {
        const qsizetype at = statement.placeholders.at(i);
        text += QStringView(statement.text).mid(copied, at - copied);
        text += u'$' + QString::number(i + 1);
        copied = at + 1;
    }
    return text.append(QStringView(statement.text).mid(copied));
}

// A template that failed to prepare for a reason of its own text (syntax, names, types), not of
// the moment (locks, time-outs, the connection), does not prepare when tried again.
bool NeverPrepares(const PostgresResult& result) {
    const char* state = PQresultErrorField(result.Get(), PG_DIAG_SQLSTATE);
    if (!state) return false;
    const QByteArray sqlState(state);
    return sqlState.startsWith("42") || sqlState.startsWith("22") || sqlState.startsWith("0A");
}

bool Exec(pg_conn* connection, const char* sql) {
    return PostgresResult(PQexec(connection, sql)).Succeeded();
}

void Append(const PostgresResult& part, EngineStatements::Answer& answer, AnswerBound& bound) {
    if (answer.fieldNames.isEmpty()) answer.fieldNames = part.FieldNames();
    const int rows = part.RowCount();
    const int columns = part.ColumnCount();
    answer.rows.reserve(answer.rows.size() + rows);
    for (int row = 0; row < rows; ++row) {
        SharedResultSet::Row values(columns);
        for (int column = 0; column < columns; ++column) {
            values[column] = part.Value(row, column);
            if (bound.Bounded()) bound.Count(values[column]);
        }
        answer.rows.append(std::move(values));
    }
}

// Reads the rest of an answer left unread, so the connection is free for what follows.
void Drain(pg_conn* connection) {
    while (PGresult* result = PQgetResult(connection)) PQclear(result);
}

}  // namespace

PostgresStatements::PostgresStatements(pg_conn* connection) : connection_(connection) {}

EngineStatements::Outcome PostgresStatements::Run(const QString& sql, Answer& answer,
                                                  AnswerBound& bound, QSqlError& error) {
    const std::optional<StatementTemplate> statement = MakeStatementTemplate(sql, true);
    if (!statement) {
        Clear();  // a schema change may leave prepared statements describing old tables
        return Outcome::Declined;
    }
    if (statement->values.size() > MaxValues) return Outcome::Declined;
    const PGTransactionStatusType status = PQtransactionStatus(connection_);
    if (status == PQTRANS_IDLE)
        DropForgotten();
    else if (status != PQTRANS_INTRANS)
        return Outcome::Declined;  // an aborted transaction: the text gives the failure
    const bool inTransaction = status == PQTRANS_INTRANS;
    const QByteArray name = Prepared(*statement, inTransaction);
    if (name.isEmpty()) return Outcome::Declined;

    const TextValues values(statement->values);
    if (!PQsendQueryPrepared(connection_, name.constData(), values.Count(), values.Pointers(),
                             nullptr, nullptr, 0)) {
        if (!inTransaction) return Outcome::Declined;
        error = PostgresResult(nullptr).Error(PQerrorMessage(connection_));
        return Outcome::Failed;
    }
    // A bounded answer comes row by row, so that a huge one is refused before it is whole.
    if (bound.Bounded()) PQsetSingleRowMode(connection_);
    std::optional<QSqlError> failure;
    try {
        while (PGresult* next = PQgetResult(connection_)) {
            const PostgresResult part(next);
            if (!part.Succeeded()) {
                if (!failure) failure = part.Error(PQerrorMessage(connection_));
            } else if (part.HasRows() && !failure) {
                Append(part, answer, bound);
            }
        }
    } catch (...) {
        Drain(connection_);
        throw;
    }
    if (!failure) return Outcome::Ran;
    answer = {};
    Forget(statement->text);
    if (!inTransaction) return Outcome::Declined;
    error = *failure;
    return Outcome::Failed;
}

EngineStatements::Outcome PostgresStatements::RunChanges(const QStringList& sqls,
                                                         QSqlError& error) {
    // Outside a transaction each change would be its own; sent at once they would share one.
    if (sqls.size() < 2 || PQtransactionStatus(connection_) != PQTRANS_INTRANS)
        return Outcome::Declined;
    struct Call {
        QString text;
        QByteArray name;
        TextValues values;
    };
    std::vector<Call> calls;
    calls.reserve(sqls.size());
    for (const QString& sql : sqls) {
        std::optional<StatementTemplate> statement = MakeStatementTemplate(sql, true);
        if (!statement || statement->values.size() > MaxValues) return Outcome::Declined;
        QByteArray name = Prepared(*statement, true);
        if (name.isEmpty()) return Outcome::Declined;
        calls.push_back({statement->text, std::move(name), TextValues(statement->values)});
    }
    if (!PQenterPipelineMode(connection_)) return Outcome::Declined;
    for (const Call& call : calls)
        if (!PQsendQueryPrepared(connection_, call.name.constData(), call.values.Count(),
                                 call.values.Pointers(), nullptr, nullptr, 0))
            break;
    PQpipelineSync(connection_);

    // Each statement's results end with a null result; after the first failure the server
    // runs nothing more and answers the rest as aborted.
    std::optional<QSqlError> failure;
    size_t ended = 0, succeeded = 0;
    while (ended <= calls.size()) {
        const PostgresResult part(PQgetResult(connection_));
        if (!part) {
            if (PQstatus(connection_) == CONNECTION_BAD) break;
            ++ended;
            continue;
        }
        const ExecStatusType status = PQresultStatus(part.Get());
        if (status == PGRES_PIPELINE_SYNC) break;
        if (part.Succeeded()) {
            ++succeeded;
        } else if (status != PGRES_PIPELINE_ABORTED && !failure && ended < calls.size()) {
            failure = part.Error(PQerrorMessage(connection_));
            Forget(calls[ended].text);
        }
    }
    PQexitPipelineMode(connection_);
    if (!failure && succeeded == calls.size()) return Outcome::Ran;
    error = failure ? *failure : PostgresResult(nullptr).Error(PQerrorMessage(connection_));
    return Outcome::Failed;
}

// One text of several statements is one exchange; the server stops at the first failure, whose
// result is the one libpq answers.
EngineStatements::Outcome PostgresStatements::BeginWith(const QStringList& statements,
                                                        QSqlError& error) {
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE) return Outcome::Declined;
    DropForgotten();
    const QString sql =
        (QStringList{QStringLiteral("BEGIN")} + statements).join(QLatin1String("; "));
    const PostgresResult result(PQexec(connection_, sql.toUtf8().constData()));
    if (result.Succeeded()) return Outcome::Ran;
    error = result.Error(PQerrorMessage(connection_));
    return Outcome::Failed;
}

QByteArray PostgresStatements::Prepared(const StatementTemplate& statement, bool inTransaction) {
    const QString& text = statement.text;
    if (const auto found = prepared_.constFind(text); found != prepared_.cend()) return *found;
    if (unpreparable_.contains(text)) return {};
    if (prepared_.size() >= MaxStatements) Clear();
    // QtSql's driver names its own statements "qpsqlpstmt_" and a number.
    const QByteArray name = "tf_engine_" + QByteArray::number(++lastName_);
    const QString numbered = NumberedText(statement);
    if (inTransaction && !Exec(connection_, "SAVEPOINT tf_engine_prepare")) return {};
    const PostgresResult result(
        PQprepare(connection_, name.constData(), numbered.toUtf8().constData(), 0, nullptr));
    const bool prepared = result.Succeeded();
    if (inTransaction && !Exec(connection_, prepared ? "RELEASE SAVEPOINT tf_engine_prepare"
                                                     : "ROLLBACK TO SAVEPOINT tf_engine_prepare; "
                                                       "RELEASE SAVEPOINT tf_engine_prepare")) {
        if (prepared) forgotten_.append(name);
        return {};
    }
    if (!prepared) {
        if (NeverPrepares(result)) {
            if (unpreparable_.size() > MaxStatements) unpreparable_.clear();
            unpreparable_.insert(text);
        }
        return {};
    }
    prepared_.insert(text, name);
    return name;
}

void PostgresStatements::Forget(const QString& text) {
    const QByteArray name = prepared_.take(text);
    if (!name.isEmpty()) forgotten_.append(name);
}

void PostgresStatements::DropForgotten() {
    if (forgotten_.isEmpty()) return;
    QByteArray sql;
    for (const QByteArray& name : std::as_const(forgotten_)) sql += "DEALLOCATE " + name + ';';
    forgotten_.clear();
    Exec(connection_, sql.constData());
}

void PostgresStatements::Clear() {
    for (const QByteArray& name : std::as_const(prepared_)) forgotten_.append(name);
    prepared_.clear();
    unpreparable_.clear();
    if (PQtransactionStatus(connection_) == PQTRANS_IDLE) DropForgotten();
}
