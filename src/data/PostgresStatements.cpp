#include "PostgresStatements.h"

#include <libpq-fe.h>

#include <QStringEncoder>
#include <QVarLengthArray>
#include <optional>
#include <vector>

#include "EscapeTranslator.h"
#include "PostgresResult.h"

namespace {

// The type a number is bound as: numeric, which a literal number also becomes where it meets
// a column of another type.
constexpr unsigned NumericType = 1700;

// A statement's values as libpq takes them, in UTF-8 in one buffer.
class BoundValues {
  public:
    explicit BoundValues(const QList<SqlValue>& values) {
        qsizetype characters = 0;
        for (const SqlValue& value : values) characters += value.text.size();
        QStringEncoder encoder(QStringEncoder::Utf8);
        bytes_.resize(encoder.requiredSpace(characters) + values.size());
        char* out = bytes_.data();
        for (const SqlValue& value : values) {
            starts_.append(out - bytes_.constData());
            out = encoder.appendToBuffer(out, value.text);
            *out++ = '\0';
        }
    }
    int Count() const { return static_cast<int>(starts_.size()); }
    // Valid while the values live.
    QVarLengthArray<const char*, 16> Pointers() const {
        QVarLengthArray<const char*, 16> pointers;
        for (const qsizetype start : starts_) pointers.append(bytes_.constData() + start);
        return pointers;
    }

  private:
    QByteArray bytes_;
    QVarLengthArray<qsizetype, 16> starts_;
};

bool Send(pg_conn* connection, const QByteArray& name, const BoundValues& values) {
    return PQsendQueryPrepared(connection, name.constData(), values.Count(),
                               values.Pointers().constData(), nullptr, nullptr, 0) != 0;
}

// The SQL to prepare: PostgreSQL numbers its placeholders.
QString NumberedSql(const SqlStatement& statement) {
    const QString& sql = statement.Sql();
    QString text;
    text.reserve(sql.size() + 2 * statement.Placeholders().size());
    qsizetype copied = 0;
    int number = 0;
    for (const qsizetype at : statement.Placeholders()) {
        text += QStringView(sql).mid(copied, at - copied);
        text += u'$' + QString::number(++number);
        copied = at + 1;
    }
    return text.append(QStringView(sql).mid(copied));
}

QVarLengthArray<bool, 16> Numbers(const QList<SqlValue>& values) {
    QVarLengthArray<bool, 16> numbers;
    for (const SqlValue& value : values) numbers.append(value.kind == SqlValue::Kind::Number);
    return numbers;
}

// A template that failed to prepare for a reason of its own text (syntax, names, types), not of
// the moment (locks, time-outs, the connection), does not prepare when tried again.
bool NeverPrepares(const PostgresResult& result) {
    const char* state = PQresultErrorField(result.Get(), PG_DIAG_SQLSTATE);
    if (!state) return false;
    const QByteArray sqlState(state);
    return sqlState.startsWith("42") || sqlState.startsWith("22") || sqlState.startsWith("0A");
}

// The server no longer holds the prepared statement, or its plan no longer fits the tables:
// the text, run as it is, gives the answer. Any other failure is the statement's own and it
// is not run a second time (it may have waited its whole time limit already).
bool PreparedStatementStale(const QSqlError& failure) {
    const QString state = failure.nativeErrorCode();
    return state == u"26000" || state == u"0A000";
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
            bound.Count(values[column]);
        }
        answer.rows.append(std::move(values));
    }
}

// Reads the rest of an answer left unread, so the connection is free for what follows.
void Drain(pg_conn* connection) {
    while (PGresult* result = PQgetResult(connection)) PQclear(result);
}

// A statement of no values into the pipeline.
bool SendText(pg_conn* connection, const QString& sql) {
    return PQsendQueryParams(connection, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr,
                             nullptr, 0) != 0;
}

// Reads the results of the pipeline's next statement, each handed to `each`; false when the
// connection failed.
template <typename Each>
bool ReadStatement(pg_conn* connection, Each each) {
    while (PGresult* next = PQgetResult(connection)) {
        const PostgresResult part(next);
        each(part);
    }
    return PQstatus(connection) != CONNECTION_BAD;
}

bool Skip(pg_conn* connection) {
    return ReadStatement(connection, [](const PostgresResult&) {});
}

// Reads the sync point that closes a part of the pipeline.
bool ReadSync(pg_conn* connection) {
    const PostgresResult sync(PQgetResult(connection));
    return sync && PQresultStatus(sync.Get()) == PGRES_PIPELINE_SYNC;
}

// A statement the server skipped for the failure of one before it in its part of the pipeline.
bool Skipped(const PostgresResult& part) {
    return PQresultStatus(part.Get()) == PGRES_PIPELINE_ABORTED;
}

}  // namespace

PostgresStatements::PostgresStatements(pg_conn* connection) : connection_(connection) {}

EngineStatements::Outcome PostgresStatements::Run(const SqlStatement& statement, Answer& answer,
                                                  AnswerBound& bound, QSqlError& error) {
    Settle();
    const PGTransactionStatusType status = PQtransactionStatus(connection_);
    if (status == PQTRANS_IDLE)
        DropForgotten();
    else if (status != PQTRANS_INTRANS)
        return Outcome::Declined;  // an aborted transaction: the text gives the failure
    const bool inTransaction = status == PQTRANS_INTRANS;
    const QByteArray name = Prepared(statement, inTransaction);
    if (name.isEmpty()) return Outcome::Declined;

    if (!Send(connection_, name, BoundValues(statement.Values()))) {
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
    Forget(statement.Sql());
    if (!inTransaction && PreparedStatementStale(*failure)) return Outcome::Declined;
    error = *failure;
    return Outcome::Failed;
}

EngineStatements::Outcome PostgresStatements::RunChanges(const SqlStatements& statements,
                                                         QSqlError& error) {
    Settle();
    // Outside a transaction each change would be its own; sent at once they would share one.
    if (statements.size() < 2 || PQtransactionStatus(connection_) != PQTRANS_INTRANS)
        return Outcome::Declined;
    struct Call {
        const SqlStatement& statement;
        QByteArray name;
        BoundValues values;
    };
    std::vector<Call> calls;
    calls.reserve(statements.size());
    for (const SqlStatement& statement : statements) {
        QByteArray name = Prepared(statement, true);
        if (name.isEmpty()) return Outcome::Declined;
        calls.push_back({statement, std::move(name), BoundValues(statement.Values())});
    }
    if (!PQenterPipelineMode(connection_)) return Outcome::Declined;
    for (const Call& call : calls)
        if (!Send(connection_, call.name, call.values)) break;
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
            Forget(calls[ended].statement.Sql());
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
    Settle();
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE) return Outcome::Declined;
    DropForgotten();
    const QString sql =
        (QStringList{QStringLiteral("BEGIN")} + statements).join(QLatin1String("; "));
    const PostgresResult result(PQexec(connection_, sql.toUtf8().constData()));
    if (result.Succeeded()) return Outcome::Ran;
    error = result.Error(PQerrorMessage(connection_));
    return Outcome::Failed;
}

// Two parts, each closed by a sync point, since after a failure the server skips the rest of
// its part: the transaction with the statement, then its end (a COMMIT rolls back a transaction
// whose statement failed) with `after`. A flush request has the server answer the end before it
// runs `after`, so the caller waits for nothing of it.
EngineStatements::Outcome PostgresStatements::RunAlone(const SqlStatement& statement,
                                                       const StatementFrame& frame, Answer& answer,
                                                       AnswerBound& bound, QSqlError& error) {
    Settle();
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE) return Outcome::Declined;
    DropForgotten();
    const QByteArray name = Prepared(statement, false);
    if (name.isEmpty()) return Outcome::Declined;

    const QString begin = QStringLiteral("BEGIN");
    const QString end = frame.commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
    PrepareFixed(begin);
    PrepareFixed(end);
    for (const QStringList* fixed : {&frame.opening, &frame.after})
        for (const QString& sql : *fixed) PrepareFixed(sql);
    if (!PQenterPipelineMode(connection_)) return Outcome::Declined;

    bool sent = SendFixed(begin);
    for (const QString& opening : frame.opening) sent = sent && SendFixed(opening);
    sent = sent && Send(connection_, name, BoundValues(statement.Values())) &&
           PQpipelineSync(connection_) && SendFixed(end) && PQsendFlushRequest(connection_) &&
           SendAfterPart(frame.after);
    if (!sent) {
        afterPending_ = false;
        afterFailed_ = true;
        error = PostgresResult(nullptr).Error(PQerrorMessage(connection_));
        return Outcome::Failed;
    }

    std::optional<QSqlError> failure;
    const auto note = [&](const PostgresResult& part) {
        if (!part.Succeeded() && !Skipped(part) && !failure)
            failure = part.Error(PQerrorMessage(connection_));
    };
    bool read = true;
    for (qsizetype i = 0; i <= frame.opening.size() && read; ++i)
        read = ReadStatement(connection_, note);
    // The rest of the transaction's part and its end, however the answer was read.
    const auto finish = [&] {
        return read && ReadSync(connection_) && ReadStatement(connection_, note);
    };
    try {
        // A bounded answer comes row by row, so that a huge one is refused before it is whole.
        if (read && bound.Bounded()) PQsetSingleRowMode(connection_);
        read = read && ReadStatement(connection_, [&](const PostgresResult& part) {
                   note(part);
                   if (part.Succeeded() && part.HasRows() && !failure) Append(part, answer, bound);
               });
    } catch (...) {
        read = Skip(connection_);
        finish();
        throw;
    }
    read = finish();
    if (!read) {
        error = PostgresResult(nullptr).Error(PQerrorMessage(connection_));
        return Outcome::Failed;
    }
    if (!failure) return Outcome::Ran;
    answer = {};
    Forget(statement.Sql());
    if (!PreparedStatementStale(*failure)) {
        error = *failure;
        return Outcome::Failed;
    }
    Settle();  // rolled back: the caller runs the text
    return Outcome::Declined;
}

bool PostgresStatements::SendAfter(const QStringList& after) {
    Settle();
    if (after.isEmpty()) return true;
    const bool idle = PQtransactionStatus(connection_) == PQTRANS_IDLE;
    if (idle)
        for (const QString& sql : after) PrepareFixed(sql);
    if (!PQenterPipelineMode(connection_)) return false;
    QStringList part = after;
    if (!idle) part.prepend(QStringLiteral("ROLLBACK"));
    if (!SendAfterPart(part)) afterFailed_ = true;
    return true;
}

bool PostgresStatements::SendAfterPart(const QStringList& after) {
    bool sent = true;
    for (const QString& sql : after) sent = sent && SendFixed(sql);
    afterQueries_ = after.size();
    afterPending_ = sent && PQpipelineSync(connection_);
    return afterPending_;
}

void PostgresStatements::PrepareFixed(const QString& sql) {
    if (fixed_.contains(sql) || fixed_.size() >= MaxStatements) return;
    const QByteArray name = "tf_fixed_" + QByteArray::number(fixed_.size() + 1);
    const PostgresResult result(
        PQprepare(connection_, name.constData(), sql.toUtf8().constData(), 0, nullptr));
    fixed_.insert(sql, result.Succeeded() ? name : QByteArray());
}

bool PostgresStatements::SendFixed(const QString& sql) {
    const QByteArray name = fixed_.value(sql);
    if (name.isEmpty()) return SendText(connection_, sql);
    return PQsendQueryPrepared(connection_, name.constData(), 0, nullptr, nullptr, nullptr, 0) != 0;
}

bool PostgresStatements::AwaitAfter() {
    Settle();
    const bool succeeded = !afterFailed_ && PQtransactionStatus(connection_) == PQTRANS_IDLE;
    afterFailed_ = false;
    return succeeded;
}

void PostgresStatements::Settle() {
    if (PQpipelineStatus(connection_) == PQ_PIPELINE_OFF) return;
    bool succeeded = true;
    bool read = afterPending_;
    for (qsizetype i = 0; i < afterQueries_ && read; ++i)
        read = ReadStatement(connection_,
                             [&](const PostgresResult& part) { succeeded &= part.Succeeded(); });
    afterPending_ = false;
    read = read && ReadSync(connection_) && PQexitPipelineMode(connection_);
    afterFailed_ = afterFailed_ || !read || !succeeded;
}

QByteArray PostgresStatements::Prepared(const SqlStatement& statement, bool inTransaction) {
    const QString& sql = statement.Sql();
    if (const auto known = prepared_.constFind(sql); known != prepared_.cend())
        return known->numbers == Numbers(statement.Values()) ? known->name : QByteArray();
    if (unpreparable_.contains(sql) || !MayPrepare(statement, SqlDialect::Postgres)) return {};
    if (prepared_.size() >= MaxStatements) Clear();
    // QtSql's driver names its own statements "qpsqlpstmt_" and a number.
    const QByteArray name = "tf_engine_" + QByteArray::number(++lastName_);
    const QByteArray text =
        TranslateOdbcEscapes(NumberedSql(statement), SqlDialect::Postgres).toUtf8();
    const QVarLengthArray<bool, 16> numbers = Numbers(statement.Values());
    QVarLengthArray<unsigned, 16> types;
    for (const bool number : numbers) types.append(number ? NumericType : 0);
    if (inTransaction && !Exec(connection_, "SAVEPOINT tf_engine_prepare")) return {};
    const PostgresResult result(PQprepare(connection_, name.constData(), text.constData(),
                                          int(types.size()), types.constData()));
    const bool prepared = result.Succeeded();
    if (inTransaction && !Exec(connection_, prepared ? "RELEASE SAVEPOINT tf_engine_prepare"
                                                     : "ROLLBACK TO SAVEPOINT tf_engine_prepare; "
                                                       "RELEASE SAVEPOINT tf_engine_prepare")) {
        if (prepared) forgotten_.append(name);
        return {};
    }
    if (!prepared) {
        if (NeverPrepares(result)) {
            if (unpreparable_.size() >= MaxStatements) unpreparable_.clear();
            unpreparable_.insert(sql);
        }
        return {};
    }
    prepared_.insert(sql, {name, numbers});
    return name;
}

void PostgresStatements::Forget(const QString& text) {
    const QByteArray name = prepared_.take(text).name;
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
    for (const Statement& statement : std::as_const(prepared_)) forgotten_.append(statement.name);
    prepared_.clear();
    unpreparable_.clear();
    if (PQtransactionStatus(connection_) == PQTRANS_IDLE) DropForgotten();
}
