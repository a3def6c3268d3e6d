#include "SqliteStatements.h"

#include <sqlite3.h>

#include <QCoreApplication>

#include "EscapeTranslator.h"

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

// True when the bytes are UTF-8 that SQLite's own translation into UTF-16 (what QSQLITE reads)
// gives exactly as Qt's does: well formed, no byte order mark and no U+FFFE or U+FFFF, which
// SQLite translates its own way. Everything else is left to SQLite.
bool PlainUtf8(const unsigned char* text, int bytes) {
    const unsigned char* end = text + bytes;
    while (text < end) {
        const unsigned char lead = *text;
        if (lead < 0x80) {
            ++text;
            continue;
        }
        int length = 0;
        char32_t c = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            c = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            c = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (end - text < length) return false;
        for (int i = 1; i < length; ++i) {
            if ((text[i] & 0xc0) != 0x80) return false;
            c = (c << 6) | (text[i] & 0x3f);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff) || c == 0xfeff ||
            c == 0xfffe || c == 0xffff)
            return false;
        text += length;
    }
    return true;
}

QString Text(sqlite3_stmt* statement, int column, bool utf8Database) {
    if (utf8Database) {
        const unsigned char* text = sqlite3_column_text(statement, column);
        const int bytes = sqlite3_column_bytes(statement, column);
        if (text && PlainUtf8(text, bytes))
            return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
    }
    const void* text = sqlite3_column_text16(statement, column);
    return Utf16(text, sqlite3_column_bytes16(statement, column));
}

// As QSQLITE reads a value: the column's own storage class decides the type, a null is a null
// text.
QVariant Value(sqlite3_stmt* statement, int column, bool utf8Database) {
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
        default:
            return Text(statement, column, utf8Database);
    }
}

// QSQLITE's failure of a running statement: the engine's message, then the driver's own words.
QSqlError FetchError(sqlite3* db, int code) {
    return QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                     Utf16(sqlite3_errmsg16(db)), QSqlError::ConnectionError,
                     QString::number(code));
}

// Copies an ASCII value into `out`; false, with `out` of no use, for any other.
bool Narrowed(QStringView value, char* out) {
    for (const QChar c : value) {
        if (c.unicode() >= 0x80) return false;
        *out++ = char(c.unicode());
    }
    return true;
}

// The first value a pragma answers: the connection's settings as QtSql opened it.
QByteArray Pragma(sqlite3* db, const char* pragma) {
    sqlite3_stmt* statement = nullptr;
    QByteArray value;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
}

// A number is bound as the literal of its digits would be read: an integer where it is one
// that fits, else a real.
void BindNumber(sqlite3_stmt* statement, int index, const QString& digits) {
    bool whole = false;
    const qlonglong integer = digits.toLongLong(&whole);
    if (whole)
        sqlite3_bind_int64(statement, index, integer);
    else
        sqlite3_bind_double(statement, index, digits.toDouble());
}

}  // namespace

SqliteStatements::SqliteStatements(sqlite3* db)
    : db_(db),
      usualWait_(Pragma(db, "PRAGMA busy_timeout").toInt()),
      utf8_(Pragma(db, "PRAGMA encoding") == "UTF-8") {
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
    for (const Statement& statement : std::as_const(prepared_)) sqlite3_finalize(statement.handle);
    prepared_.clear();
    unpreparable_.clear();
}

SqliteStatements::Statement* SqliteStatements::Prepared(const SqlStatement& statement) {
    const QString& sql = statement.Sql();
    if (const auto known = prepared_.find(sql); known != prepared_.end()) return &*known;
    if (unpreparable_.contains(sql) || !MayPrepare(statement, SqlDialect::Sqlite)) return nullptr;
    if (prepared_.size() >= MaxStatements) Clear();
    const QString text = TranslateOdbcEscapes(sql, SqlDialect::Sqlite);
    sqlite3_stmt* handle = nullptr;
    const int code = sqlite3_prepare16_v3(db_, text.constData(), int(text.size() * sizeof(QChar)),
                                          SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
    if (code != SQLITE_OK || !handle ||
        sqlite3_bind_parameter_count(handle) != statement.Values().size()) {
        sqlite3_finalize(handle);
        if (unpreparable_.size() >= MaxStatements) unpreparable_.clear();
        unpreparable_.insert(sql);
        return nullptr;
    }
    return &*prepared_.insert(sql, Statement{handle, {}, -1});
}

EngineStatements::Outcome SqliteStatements::Run(const SqlStatement& statement, Answer& answer,
                                                AnswerBound& bound, QSqlError& error) {
    Statement* prepared = Prepared(statement);
    if (!prepared) return Outcome::Declined;
    sqlite3_stmt* handle = prepared->handle;
    Outcome outcome = Outcome::Declined;
    {
        ResetAfterwards reset(handle);
        Bind(handle, statement.Values());
        outcome = Step(*prepared, answer, bound, error);
    }
    // Another connection changed the schema so that the statement no longer prepares: nothing
    // ran, and the text gives its own failure.
    if (outcome == Outcome::Failed && answer.fieldNames.isEmpty() && sqlite3_expired(handle)) {
        sqlite3_finalize(handle);
        prepared_.remove(statement.Sql());
        return Outcome::Declined;
    }
    return outcome;
}

// SQLite keeps the values in UTF-8 and would translate each bound in UTF-16 itself: an ASCII
// value is bound in UTF-8 from storage that lives until the statement is reset, any other where
// it stands in the statement, which outlives the run.
void SqliteStatements::Bind(sqlite3_stmt* statement, const QList<SqlValue>& values) {
    // One more than the values need: an empty text is bound from storage, never as a null.
    size_t characters = 1;
    for (const SqlValue& value : values) characters += size_t(value.text.size());
    if (asciiValues_.size() < characters) asciiValues_.resize(characters);
    char* ascii = asciiValues_.data();
    for (int i = 0; i < values.size(); ++i) {
        const QString& value = values.at(i).text;
        if (values.at(i).kind == SqlValue::Kind::Number) {
            BindNumber(statement, i + 1, value);
        } else if (Narrowed(value, ascii)) {
            sqlite3_bind_text(statement, i + 1, ascii, int(value.size()), SQLITE_STATIC);
            ascii += value.size();
        } else {
            sqlite3_bind_text16(statement, i + 1, value.constData(),
                                int(value.size() * sizeof(QChar)), SQLITE_STATIC);
        }
    }
}

// Named after the first step, as QSQLITE names them: a schema changed meanwhile by another
// connection has the statement prepared anew by then.
const QStringList& SqliteStatements::FieldNames(Statement& statement) {
    const int preparing = sqlite3_stmt_status(statement.handle, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (statement.namedAt == preparing) return statement.fieldNames;
    const int columns = sqlite3_column_count(statement.handle);
    statement.fieldNames.clear();
    statement.fieldNames.reserve(columns);
    // QSQLITE leaves double quotes out of the names it reports.
    for (int i = 0; i < columns; ++i)
        statement.fieldNames.append(Utf16(sqlite3_column_name16(statement.handle, i)).remove(u'"'));
    statement.namedAt = preparing;
    return statement.fieldNames;
}

EngineStatements::Outcome SqliteStatements::Step(Statement& statement, Answer& answer,
                                                 AnswerBound& bound, QSqlError& error) {
    sqlite3_stmt* handle = statement.handle;
    int code = sqlite3_step(handle);
    if (code == SQLITE_ROW || code == SQLITE_DONE) answer.fieldNames = FieldNames(statement);
    const int columns = int(answer.fieldNames.size());
    for (; code == SQLITE_ROW; code = sqlite3_step(handle)) {
        SharedResultSet::Row row(columns);
        for (int i = 0; i < columns; ++i) {
            row[i] = Value(handle, i, utf8_);
            bound.Count(row[i]);
        }
        answer.rows.append(std::move(row));
    }
    if (code == SQLITE_DONE) return Outcome::Ran;
    // A generic failure names itself only once the statement is reset.
    if (code == SQLITE_ERROR) code = sqlite3_reset(handle);
    error = FetchError(db_, code);
    return Outcome::Failed;
}
