#include "SqliteStatements.h"

#include <sqlite3.h>

#include <QCoreApplication>

#include "StatementTemplate.h"

namespace {

// Reading ends with a reset, also when the answer bound stops it, so that no statement holds
// the database's read lock until it runs again.
class ResetAfterwards {
  public:
    explicit ResetAfterwards(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetAfterwards() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetAfterwards(const ResetAfterwards&) = delete;
    ResetAfterwards& operator=(const ResetAfterwards&) = delete;

  private:
    sqlite3_stmt* statement_;
};

QString Utf16(const void* text) {
    return QString(static_cast<const QChar*>(text));
}

QString Utf16(const void* text, int bytes) {
    return QString(static_cast<const QChar*>(text), bytes / qsizetype(sizeof(QChar)));
}

// As QSQLITE reads a value: the column's own storage class decides the type, a null is a null
// text.
QVariant Value(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                              sqlite3_column_bytes(statement, column));
        default: {
            const void* text = sqlite3_column_text16(statement, column);
            return Utf16(text, sqlite3_column_bytes16(statement, column));
        }
    }
}

// QSQLITE's failure of a running statement: the engine's message, then the driver's own words.
QSqlError FetchError(sqlite3* db, int code) {
    return QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                     Utf16(sqlite3_errmsg16(db)), QSqlError::ConnectionError,
                     QString::number(code));
}

// The wait the connection was opened with, restored after a turn's own wait.
int BusyTimeout(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int milliseconds = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA busy_timeout", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        milliseconds = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return milliseconds;
}

}  // namespace

SqliteStatements::SqliteStatements(sqlite3* db) : db_(db), usualWait_(BusyTimeout(db)) {
    sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &beginImmediate_, nullptr);
}

SqliteStatements::~SqliteStatements() {
    Clear();
    sqlite3_finalize(beginImmediate_);
}

EngineStatements::Outcome SqliteStatements::BeginTurn(qint64 turn, std::chrono::milliseconds wait,
                                                      QSqlError& error) {
    (void)turn;
    if (!beginImmediate_) return Outcome::Declined;
    sqlite3_busy_timeout(db_, int(wait.count()));
    int code = sqlite3_step(beginImmediate_);
    if (code == SQLITE_ERROR) code = sqlite3_reset(beginImmediate_);
    if (code != SQLITE_DONE) error = FetchError(db_, code);
    sqlite3_reset(beginImmediate_);
    sqlite3_busy_timeout(db_, usualWait_);
    return code == SQLITE_DONE ? Outcome::Ran : Outcome::Failed;
}

void SqliteStatements::Clear() {
    for (sqlite3_stmt* statement : std::as_const(prepared_)) sqlite3_finalize(statement);
    prepared_.clear();
    unpreparable_.clear();
}

sqlite3_stmt* SqliteStatements::Prepared(const QString& text) {
    if (sqlite3_stmt* statement = prepared_.value(text)) return statement;
    if (unpreparable_.contains(text)) return nullptr;
    if (prepared_.size() >= MaxStatements) Clear();
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare16_v3(db_, text.constData(), int(text.size() * sizeof(QChar)),
                                          SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        if (unpreparable_.size() >= MaxStatements) unpreparable_.clear();
        unpreparable_.insert(text);
        return nullptr;
    }
    prepared_.insert(text, statement);
    return statement;
}

EngineStatements::Outcome SqliteStatements::Run(const QString& sql, Answer& answer,
                                                AnswerBound& bound, QSqlError& error) {
    const std::optional<TemplateLiterals> found = FindTemplateLiterals(sql, true);
    if (!found) {
        Clear();  // a schema change may leave prepared statements describing old tables
        return Outcome::Declined;
    }
    if (found->literals.size() > MaxValues) return Outcome::Declined;
    found->WriteText(sql, templateText_);
    sqlite3_stmt* prepared = Prepared(templateText_);
    if (!prepared) return Outcome::Declined;
    ResetAfterwards reset(prepared);
    // Values are bound where they stand in the text, which outlives the run; only a value with
    // doubled quotes is copied.
    for (int i = 0; i < found->literals.size(); ++i) {
        const TemplateLiterals::Literal& literal = found->literals.at(i);
        if (literal.doubledQuotes) {
            const QString value = literal.Value(sql);
            sqlite3_bind_text16(prepared, i + 1, value.constData(),
                                int(value.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        } else {
            const QStringView value = literal.Quoted(sql);
            sqlite3_bind_text16(prepared, i + 1, value.data(), int(value.size() * sizeof(QChar)),
                                SQLITE_STATIC);
        }
    }
    return Step(prepared, answer, bound, error);
}

EngineStatements::Outcome SqliteStatements::Step(sqlite3_stmt* statement, Answer& answer,
                                                 AnswerBound& bound, QSqlError& error) {
    int code = sqlite3_step(statement);
    // Named after the first step, as QSQLITE names them: a schema changed meanwhile by another
    // connection has the statement prepared anew by then.
    const int columns =
        code == SQLITE_ROW || code == SQLITE_DONE ? sqlite3_column_count(statement) : 0;
    // QSQLITE leaves double quotes out of the names it reports.
    for (int i = 0; i < columns; ++i)
        answer.fieldNames.append(Utf16(sqlite3_column_name16(statement, i)).remove(u'"'));
    for (; code == SQLITE_ROW; code = sqlite3_step(statement)) {
        SharedResultSet::Row row(columns);
        for (int i = 0; i < columns; ++i) {
            row[i] = Value(statement, i);
            bound.Count(row[i]);
        }
        answer.rows.append(std::move(row));
    }
    if (code == SQLITE_DONE) return Outcome::Ran;
    // A generic failure names itself only once the statement is reset.
    if (code == SQLITE_ERROR) code = sqlite3_reset(statement);
    error = FetchError(db_, code);
    return Outcome::Failed;
}
