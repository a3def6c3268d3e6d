#include "EngineLimits.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QSet>
#include <atomic>

#include "ReceivedStatement.h"
#include "data/DirectGateway.h"
#include "data/EscapeTranslator.h"

namespace {

const QString NotOneStatement = QStringLiteral("a call runs exactly one statement");
const QString KindNotAllowed =
    QStringLiteral("a call runs only SELECT, INSERT, UPDATE or DELETE statements");

// Names no statement of the suite holds and that reach beyond a call's own rows: the session's
// settings (set_config), the system catalogs and functions (pg_settings, pg_advisory_lock,
// pg_sleep ...), large objects, and SQLite's tokenizer pointers.
bool ForbiddenName(QStringView name) {
    return name.compare(u"set_config", Qt::CaseInsensitive) == 0 ||
           name.compare(u"fts3_tokenizer", Qt::CaseInsensitive) == 0 ||
           name.startsWith(u"pg_", Qt::CaseInsensitive) ||
           name.startsWith(u"lo_", Qt::CaseInsensitive);
}

bool IsWord(const SqlToken& token, const QString& sql, QStringView word) {
    return token.kind == SqlToken::Word && token.Text(sql).compare(word, Qt::CaseInsensitive) == 0;
}

// Why the text is not exactly one SELECT, INSERT, UPDATE or DELETE, read by the dialect's own
// rules; nothing when it is. A top-level INTO other than INSERT's would create a table (a
// temporary one shadows the suite's table of that name for the rest of the session).
std::optional<QString> KindRefusal(const QString& sql, SqlDialect dialect) {
    const auto tokens = SqlTokens(sql, dialect);
    if (!tokens) return KindNotAllowed;
    const SqlToken* first = nullptr;
    const SqlToken* previous = nullptr;
    int depth = 0;
    bool ended = false;
    for (const SqlToken& token : *tokens) {
        if (token.kind == SqlToken::Blank || token.kind == SqlToken::Comment) continue;
        if (ended) return NotOneStatement;
        const QStringView text = token.Text(sql);
        if (token.kind == SqlToken::Symbol) {
            if (text == u";" && depth == 0) ended = true;
            depth += text == u"(" ? 1 : text == u")" ? -1 : 0;
        } else if (!first) {
            first = &token;
            if (!IsWord(token, sql, u"select") && !IsWord(token, sql, u"insert") &&
                !IsWord(token, sql, u"update") && !IsWord(token, sql, u"delete"))
                return KindNotAllowed;
        } else if (depth == 0 && IsWord(token, sql, u"into") &&
                   !(previous == first && IsWord(*first, sql, u"insert"))) {
            return KindNotAllowed;
        }
        const bool name = token.kind == SqlToken::Word || token.kind == SqlToken::QuotedName;
        if (name &&
            ForbiddenName(token.kind == SqlToken::Word ? text : text.mid(1, text.size() - 2)))
            return KindNotAllowed;
        // A name spelt in escapes (U&"...") hides what it names.
        if (token.kind == SqlToken::SpecialLiteral && text.size() > 2 && text.at(2) == u'"')
            return KindNotAllowed;
        previous = &token;
    }
    if (!first) return KindNotAllowed;
    return std::nullopt;
}

// PostgreSQL's own bound of the statements of a transaction, to the deadline. Rounded up to
// whole milliseconds, a call's first statement gets the statement time itself: one text, which
// the connection keeps prepared.
QString LocalStatementTimeout(EngineLimits::Clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - EngineLimits::Clock::now());
    return QStringLiteral("SET LOCAL statement_timeout = %1")
        .arg(std::max<qint64>(1, left.count()));
}

// The deadline and the stop, shared by the engines that check them while a statement runs.
class Deadline {
  public:
    void Arm(EngineLimits::Clock::time_point deadline) {
        deadline_ = deadline.time_since_epoch().count();
        cutShort_ = false;
        armed_ = true;
    }
    void Disarm() { armed_ = false; }
    bool Armed() const { return armed_; }
    // True once the statement must end; remembers that it was cut short.
    bool Passed() {
        if (!armed_) return false;
        if (stopping_ || EngineLimits::Clock::now().time_since_epoch().count() > deadline_)
            cutShort_ = true;
        return cutShort_;
    }
    bool CutShort() const { return cutShort_; }
    void Stop() { stopping_ = true; }
    bool Stopping() const { return stopping_; }

  private:
    std::atomic<EngineLimits::Clock::rep> deadline_{0};
    std::atomic<bool> armed_{false};
    std::atomic<bool> cutShort_{false};
    std::atomic<bool> stopping_{false};
};

// SQLite decides itself: its authorizer sees every action a statement would take while it is
// prepared, and its progress handler runs every few thousand steps of a running statement.
class SqliteLimits final : public EngineLimits {
  public:
    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

    SqliteLimits(sqlite3* db, StatementPolicy policy) : db_(db), policy_(policy) {
        // One LIKE step or one value can take longer, or more memory, than the time limit and
        // the progress handler see: no value of the suite comes near these.
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, MaxValueBytes);
        sqlite3_limit(db_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, MaxLikePatternBytes);
        sqlite3_set_authorizer(db_, &Authorize, this);
        sqlite3_progress_handler(db_, ProgressSteps, &Progress, this);
    }
    ~SqliteLimits() override {
        sqlite3_set_authorizer(db_, nullptr, nullptr);
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }

    std::optional<QString> Refusal(const QString& sql) override {
        if (auto why = KindRefusal(sql, Dialect()))
            return why;  // also what the authorizer never sees
        const QString text = TranslateOdbcEscapes(sql, Dialect());
        // Preparing costs more than running most of the suite's statements. Texts that differ
        // only in literals taken as bound values take the same actions, so one clean check of
        // their shared template, placeholders and all, holds for each of them.
        if (const std::optional<SqlStatement> received = ReceivedStatement(text, Dialect())) {
            const QString& shape = received->Sql();
            if (allowedShapes_.contains(shape)) return std::nullopt;
            if (Check(shape) == Verdict::Allowed) {
                if (allowedShapes_.size() >= MaxShapes) allowedShapes_.clear();
                allowedShapes_.insert(shape);
                return std::nullopt;
            }
        }
        switch (Check(text)) {
            case Verdict::Denied:
                return KindNotAllowed;
            case Verdict::Several:
                return NotOneStatement;
            default:
                return std::nullopt;  // a text that does not prepare gives its own error
        }
    }

    void Arm(Clock::time_point deadline) override {
        deadline_.Arm(deadline);
        checking_ = true;
    }
    void Disarm() override {
        checking_ = false;
        deadline_.Disarm();
    }
    QStringList Opening(Clock::time_point) const override { return {}; }
    // Interrupt() ends a statement without the progress handler seeing the stop.
    bool CutShort() const override { return deadline_.CutShort() || deadline_.Stopping(); }
    void Interrupt() override {
        deadline_.Stop();
        if (deadline_.Armed()) sqlite3_interrupt(db_);
    }
    bool ConnectionFailed() const override {
        switch (sqlite3_extended_errcode(db_) & 0xff) {
            case SQLITE_READONLY:
            case SQLITE_IOERR:
            case SQLITE_CORRUPT:
            case SQLITE_CANTOPEN:
            case SQLITE_NOTADB:
                return true;
            default:
                return false;
        }
    }

  private:
    static constexpr int ProgressSteps = 4000;
    static constexpr int MaxValueBytes = 1024 * 1024;
    static constexpr int MaxLikePatternBytes = 256;
    static constexpr qsizetype MaxShapes = 256;

    enum class Verdict { Allowed, Denied, Several, Unprepared };

    // Prepares every statement of the text (up to a second one) with the authorizer armed.
    Verdict Check(const QString& sql) {
        const QByteArray text = sql.toUtf8();
        const char* rest = text.constData();
        checking_ = true;
        denied_ = false;
        int statements = 0;
        int rc = SQLITE_OK;
        while (*rest != '\0' && statements < 2) {
            sqlite3_stmt* statement = nullptr;
            rc = sqlite3_prepare_v2(db_, rest, -1, &statement, &rest);
            if (statement) ++statements;
            sqlite3_finalize(statement);
            if (rc != SQLITE_OK) break;
        }
        checking_ = false;
        if (denied_) return Verdict::Denied;
        if (statements > 1) return Verdict::Several;
        return rc == SQLITE_OK && statements == 1 ? Verdict::Allowed : Verdict::Unprepared;
    }

    // The tables the suite's programs write, and the functions their statements call.
    static bool Written(const char* table) {
        for (const char* name : {"TFT08", "TFM05", "TFM06", "TFT09"})
            if (sqlite3_stricmp(table, name) == 0) return true;
        return false;
    }
    static bool Called(const char* function) {
        for (const char* name : {"substr", "count", "sum", "max", "coalesce", "like"})
            if (sqlite3_stricmp(function, name) == 0) return true;
        return false;
    }

    // Reads anywhere; calls only the functions the suite's statements call; writes rows, and
    // where only the suite's statements run only rows of the tables the suite writes (under
    // --statements any-dml other programs write tables of their own).
    static int Authorize(void* self, int action, const char* first, const char* second, const char*,
                         const char*) {
        auto* limits = static_cast<SqliteLimits*>(self);
        if (!limits->checking_) return SQLITE_OK;
        bool allowed = false;
        switch (action) {
            case SQLITE_SELECT:
            case SQLITE_READ:
            case SQLITE_RECURSIVE:
                allowed = true;
                break;
            case SQLITE_INSERT:
            case SQLITE_UPDATE:
            case SQLITE_DELETE:
                allowed = limits->policy_ == StatementPolicy::AnyDml || (first && Written(first));
                break;
            case SQLITE_FUNCTION:
                allowed = second && Called(second);
                break;
            default:  // schema, PRAGMA, ATTACH/DETACH, transactions, savepoints ...
                break;
        }
        if (allowed) return SQLITE_OK;
        limits->denied_ = true;
        return SQLITE_DENY;
    }

    static int Progress(void* self) { return static_cast<SqliteLimits*>(self)->deadline_.Passed(); }

    sqlite3* db_;
    const StatementPolicy policy_;
    QSet<QString> allowedShapes_;  // templates checked clean on this connection
    bool checking_ = false;        // only the worker's own thread touches these two
    bool denied_ = false;
    Deadline deadline_;
};

// PostgreSQL keeps the time itself, each statement of a call bounded by statement_timeout set
// locally in the call's transaction (nothing a call leaves in the session reaches the next one),
// and is cancelled through its protocol; it refuses a second command in a prepared statement.
// The kind is read from the text; the service's role holds no right beyond data rights on the
// suite's tables (see docs/remote-service.md).
class PostgresLimits final : public EngineLimits {
  public:
    explicit PostgresLimits(PGconn* connection)
        : connection_(connection), cancel_(PQgetCancel(connection)) {
        // The statements' text is read with standard strings: a backslash is a character.
        PQclear(PQexec(connection_, "SET standard_conforming_strings = on"));
    }
    ~PostgresLimits() override { PQfreeCancel(cancel_); }

    SqlDialect Dialect() const override { return SqlDialect::Postgres; }

    std::optional<QString> Refusal(const QString& sql) override {
        if (auto why = KindRefusal(sql, Dialect())) return why;
        const QByteArray text = TranslateOdbcEscapes(sql, Dialect()).toUtf8();
        PGresult* prepared = PQprepare(connection_, "", text.constData(), 0, nullptr);
        const bool several =
            PQresultStatus(prepared) == PGRES_FATAL_ERROR &&
            QByteArray(PQresultErrorMessage(prepared)).contains("multiple commands");
        PQclear(prepared);
        if (several) return NotOneStatement;
        return std::nullopt;
    }
    // The statements of a batch share one deadline: inside its transaction a statement may take
    // only what the ones before it left.
    void Arm(Clock::time_point deadline) override {
        deadline_.Arm(deadline);
        if (PQtransactionStatus(connection_) != PQTRANS_INTRANS) return;
        PQclear(PQexec(connection_, LocalStatementTimeout(deadline).toUtf8().constData()));
    }
    void Disarm() override { deadline_.Disarm(); }
    QStringList Opening(Clock::time_point deadline) const override {
        return {LocalStatementTimeout(deadline)};
    }
    bool CutShort() const override { return deadline_.Stopping(); }
    void Interrupt() override {
        deadline_.Stop();
        char why[256];
        if (deadline_.Armed()) PQcancel(cancel_, why, sizeof why);
    }
    bool ConnectionFailed() const override { return PQstatus(connection_) != CONNECTION_OK; }

  private:
    PGconn* connection_;
    PGcancel* cancel_;
    Deadline deadline_;
};

// ODBC: the text alone decides, read by no engine's rules in particular. Where the driver says
// PostgreSQL is behind it, a call's transaction bounds its time as on PostgreSQL itself, and a
// statement that fails past its deadline was stopped by that bound; elsewhere the time limit is
// the driver's business.
class TextLimits final : public EngineLimits {
  public:
    explicit TextLimits(bool postgres) : postgres_(postgres) {}

    SqlDialect Dialect() const override { return SqlDialect::Unknown; }
    std::optional<QString> Refusal(const QString& sql) override {
        return KindRefusal(sql, Dialect());
    }
    void Arm(Clock::time_point deadline) override { deadline_ = deadline; }
    void Disarm() override {}
    QStringList Opening(Clock::time_point deadline) const override {
        if (!postgres_) return {};
        return {LocalStatementTimeout(deadline)};
    }
    bool CutShort() const override { return postgres_ && Clock::now() >= deadline_; }
    void Interrupt() override {}
    bool ConnectionFailed() const override { return false; }

  private:
    const bool postgres_;
    Clock::time_point deadline_ = Clock::time_point::max();
};

}  // namespace

std::unique_ptr<EngineLimits> MakeEngineLimits(DirectGateway& database, StatementPolicy policy) {
    const QVariant handle = database.DriverHandle();
    if (database.DriverName() == u"QSQLITE")
        return std::make_unique<SqliteLimits>(*static_cast<sqlite3* const*>(handle.data()), policy);
    if (database.DriverName() == u"QPSQL")
        return std::make_unique<PostgresLimits>(*static_cast<PGconn* const*>(handle.data()));
    return std::make_unique<TextLimits>(database.Dbms() == QSqlDriver::PostgreSQL);
}
