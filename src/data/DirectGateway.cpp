#include "DirectGateway.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>
#include <atomic>

#include "ConnectionText.h"
#include "DbError.h"
#include "EngineStatements.h"
#include "EscapeTranslator.h"

namespace {

// The generic failure number of the data provider, for errors without a numeric code.
constexpr qint32 ProviderErrorNumber = -2147467259;

// How long a statement waits for a locked SQLite database outside a turn.
constexpr int SqliteBusyMilliseconds = 5000;

QString NextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("tf-direct-%1").arg(++counter);
}

// Lock and time-out conditions are shown to the person as network congestion.
bool IsBusy(const QString& driver, const QString& code) {
    if (driver == u"QSQLITE") return code == u"5" || code == u"6";
    if (driver == u"QPSQL")
        return code == u"55P03" || code == u"57014" || code == u"40P01" || code == u"40001";
    return code == u"HYT00" || code == u"HYT01";
}

// An absent file would be created as a new, empty database, and the person would meet a failed
// test query or empty screens instead of the mistyped path: the file must exist, and SQLite
// opens it read-write without ever creating it ("mode=rw").
QString ExistingSqliteFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw DbError(ProviderErrorNumber,
                      QStringLiteral("the database file %1 does not exist").arg(path));
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
}

}  // namespace

void CreateSqliteFile(const QString& connectionText, const QString& appDir) {
    const DirectConnectionSpec spec = ParseConnectionText(connectionText, appDir);
    if (spec.driver != u"QSQLITE" || QFileInfo::exists(spec.databaseName)) return;
    QFile file(spec.databaseName);
    if (!file.open(QIODevice::WriteOnly))
        throw DbError(ProviderErrorNumber,
                      QStringLiteral("the database file %1 cannot be created: %2")
                          .arg(spec.databaseName, file.errorString()));
}

DirectGateway::DirectGateway(const QString& connectionText, const QString& appDir,
                             Statements statements)
    : connectionName_(NextConnectionName()), connectionText_(connectionText) {
    const DirectConnectionSpec spec = ParseConnectionText(connectionText, appDir);
    driver_ = spec.driver;
    const bool sqlite = spec.driver == u"QSQLITE";
    if (sqlite) escapes_ = SqlDialect::Sqlite;
    if (spec.driver == u"QPSQL") escapes_ = SqlDialect::Postgres;
    const QString databaseName = sqlite ? ExistingSqliteFile(spec.databaseName) : spec.databaseName;
    QSqlDatabase db = QSqlDatabase::addDatabase(spec.driver, connectionName_);
    db.setDatabaseName(databaseName);
    if (!spec.host.isEmpty()) db.setHostName(spec.host);
    if (spec.port > 0) db.setPort(spec.port);
    if (!spec.user.isEmpty()) db.setUserName(spec.user);
    if (!spec.password.isEmpty()) db.setPassword(spec.password);
    if (sqlite)
        db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(SqliteBusyMilliseconds));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const QString text = error.text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw DbError(ProviderErrorNumber, RedactPasswords(text, connectionText));
    }
    if (statements != Statements::Prepared) return;
    engine_ = MakeEngineStatements(spec.driver, db.driver()->handle());
}

DirectGateway::~DirectGateway() {
    Close();
}

QVariant DirectGateway::DriverHandle() const {
    return QSqlDatabase::database(connectionName_, false).driver()->handle();
}

QSqlDriver::DbmsType DirectGateway::Dbms() const {
    return QSqlDatabase::database(connectionName_, false).driver()->dbmsType();
}

QString DirectGateway::SqlFor(const SqlStatement& statement) const {
    return escapes_ ? TranslateOdbcEscapes(statement.Text(), *escapes_) : statement.Text();
}

void DirectGateway::Raise(const QSqlError& error) const {
    const QString code = error.nativeErrorCode();
    bool numeric = false;
    const qint32 native = code.toInt(&numeric);
    const qint32 number = IsBusy(DriverName(), code) ? DbError::TimeoutNumber
                          : numeric && native != 0   ? native
                                                     : ProviderErrorNumber;
    QString text = error.text();
    if (!numeric && !code.isEmpty()) text = code + u' ' + text;
    throw DbError(number, RedactPasswords(text, connectionText_));
}

bool DirectGateway::Ran(EngineStatements::Outcome outcome, const QSqlError& error) const {
    if (outcome == EngineStatements::Outcome::Failed) Raise(error);
    return outcome == EngineStatements::Outcome::Ran;
}

bool DirectGateway::RanOnEngine(const SqlStatement& statement, EngineStatements::Answer& answer) {
    if (!engine_) return false;
    AnswerBound bound(answerLimit_);
    QSqlError error;
    const EngineStatements::Outcome outcome = engine_->Run(statement, answer, bound, error);
    return Ran(outcome, error);
}

QSqlQuery DirectGateway::RunText(const QString& sql, bool forwardOnly) {
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    query.setForwardOnly(forwardOnly);
    if (!query.exec(sql)) Raise(query.lastError());
    return query;
}

void DirectGateway::OpenResultSet(const SqlStatement& statement) {
    CreateDataObjects();
    if (ReuseAnswer(statement)) return;
    EngineStatements::Answer answer;
    if (!RanOnEngine(statement, answer)) ReadThroughQt(SqlFor(statement), answer);
    SetResult(std::move(answer.fieldNames), std::move(answer.rows));
    KeepAnswer(statement);
}

void DirectGateway::ReadThroughQt(const QString& sql, EngineStatements::Answer& answer) {
    QSqlQuery query = RunText(sql, true);
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) answer.fieldNames.append(record.fieldName(i));
    AnswerBound bound(answerLimit_);
    while (query.next()) {
        SharedResultSet::Row row(record.count());
        for (int i = 0; i < record.count(); ++i) {
            row[i] = query.value(i);
            bound.Count(row[i]);
        }
        answer.rows.append(std::move(row));
    }
    if (query.lastError().isValid()) Raise(query.lastError());
}

bool DirectGateway::ExecuteStatement(const SqlStatement& statement) {
    ForgetAnswers();
    CreateDataObjects();
    EngineStatements::Answer answer;
    if (!RanOnEngine(statement, answer)) RunText(SqlFor(statement), false);
    ReleaseDataObjects();
    return true;
}

bool DirectGateway::ExecuteStatements(const SqlStatements& statements) {
    if (!engine_) return Gateway::ExecuteStatements(statements);
    ForgetAnswers();
    CreateDataObjects();
    QSqlError error;
    const EngineStatements::Outcome outcome = engine_->RunChanges(statements, error);
    ReleaseDataObjects();
    return Ran(outcome, error) || Gateway::ExecuteStatements(statements);
}

void DirectGateway::BeginTransaction() {
    ForgetAnswers();
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.transaction()) Raise(db.lastError());
}

void DirectGateway::CommitTransaction() {
    ForgetAnswers();
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.commit()) Raise(db.lastError());
}

void DirectGateway::RollbackTransaction() {
    ForgetAnswers();
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    db.rollback();
}

void DirectGateway::BeginTurn(qint64 turn, std::chrono::milliseconds wait) {
    ForgetAnswers();
    if (engine_) {
        QSqlError error;
        const EngineStatements::Outcome outcome = engine_->BeginTurn(turn, wait, error);
        if (Ran(outcome, error)) return;
    }
    const QString driver = DriverName();
    if (driver == u"QSQLITE") {
        RunText(QStringLiteral("PRAGMA busy_timeout = %1").arg(wait.count()), false);
        QSqlQuery begin(QSqlDatabase::database(connectionName_, false));
        const bool begun = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
        RunText(QStringLiteral("PRAGMA busy_timeout = %1").arg(SqliteBusyMilliseconds), false);
        if (!begun) Raise(begin.lastError());
        return;
    }
    if (driver != u"QPSQL") {
        BeginTransaction();
        return;
    }
    const QStringList take = {
        QStringLiteral("SET LOCAL lock_timeout = %1").arg(std::max<qint64>(wait.count(), 1)),
        QStringLiteral("SELECT pg_advisory_xact_lock(CAST('%1' AS bigint))").arg(turn)};
    QSqlError error;
    switch (engine_ ? engine_->BeginWith(take, error) : EngineStatements::Outcome::Declined) {
        case EngineStatements::Outcome::Ran:
            return;
        case EngineStatements::Outcome::Failed:
            RollbackTransaction();
            Raise(error);
        case EngineStatements::Outcome::Declined:
            break;
    }
    BeginTransaction();
    try {
        for (const QString& sql : take) RunText(sql, false);
    } catch (const DbError&) {
        RollbackTransaction();
        throw;
    }
}

bool DirectGateway::RanAloneOnEngine(const SqlStatement& statement, const StatementFrame& frame,
                                     EngineStatements::Answer& answer) {
    if (!engine_) return false;
    AnswerBound bound(answerLimit_);
    QSqlError error;
    return Ran(engine_->RunAlone(statement, frame, answer, bound, error), error);
}

template <typename Run>
void DirectGateway::RunAloneByParts(const StatementFrame& frame, Run run) {
    const bool own = !frame.opening.isEmpty();
    try {
        if (own) {
            BeginTransaction();
            for (const QString& opening : frame.opening) RunText(opening, false);
        }
        run();
        if (own && frame.commit)
            CommitTransaction();
        else if (own)
            RollbackTransaction();
    } catch (const DbError&) {
        if (own) RollbackTransaction();
        RunAfter(frame.after);
        throw;
    }
    RunAfter(frame.after);
}

void DirectGateway::OpenResultSetAlone(const SqlStatement& statement, const StatementFrame& frame) {
    ForgetAnswers();
    CreateDataObjects();
    EngineStatements::Answer answer;
    if (RanAloneOnEngine(statement, frame, answer)) {
        SetResult(std::move(answer.fieldNames), std::move(answer.rows));
        return;
    }
    RunAloneByParts(frame, [&] { OpenResultSet(statement); });
}

void DirectGateway::ExecuteStatementAlone(const SqlStatement& statement,
                                          const StatementFrame& frame) {
    ForgetAnswers();
    CreateDataObjects();
    EngineStatements::Answer answer;
    const bool ran = RanAloneOnEngine(statement, frame, answer);
    ReleaseDataObjects();
    if (!ran) RunAloneByParts(frame, [&] { ExecuteStatement(statement); });
}

void DirectGateway::RunAfter(const QStringList& after) {
    if (after.isEmpty() || (engine_ && engine_->SendAfter(after))) return;
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    QSqlQuery query(db);
    afterFailed_ = afterFailed_ || !query.exec(after.join(QLatin1String("; ")));
}

bool DirectGateway::AwaitAfter() {
    const bool succeeded = !afterFailed_ && (!engine_ || engine_->AwaitAfter());
    afterFailed_ = false;
    return succeeded;
}

void DirectGateway::Close() {
    if (!QSqlDatabase::contains(connectionName_)) return;
    ReleaseDataObjects();
    engine_.reset();
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
}
