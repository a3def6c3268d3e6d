#include "EngineStatements.h"

#include "DbError.h"
#include "PostgresStatements.h"
#include "SqliteStatements.h"

namespace {

// The answer-size refusal: the statement is sound, the caller asked for too much at once.
constexpr qint32 AnswerTooLargeNumber = -2147217865;

}  // namespace

void AnswerBound::Refuse() const {
    throw DbError(AnswerTooLargeNumber,
                  QStringLiteral("查詢的結果太大（超過 %1 個字元），請縮小查詢的範圍。\r"
                                 "(the answer holds more than %1 characters: ask for fewer "
                                 "rows or columns)")
                      .arg(limit_));
}

std::optional<TemplateLiterals> EngineStatements::LiteralsToBind(const QString& sql) {
    std::optional<TemplateLiterals> found = FindTemplateLiterals(sql, true);
    if (!found) {
        Clear();  // a schema change may leave prepared statements describing old tables
        return std::nullopt;
    }
    if (found->literals.size() > MaxValues) return std::nullopt;
    return found;
}

std::unique_ptr<EngineStatements> MakeEngineStatements(const QString& driverName,
                                                       const QVariant& handle) {
    if (driverName == u"QSQLITE" && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        if (auto* db = *static_cast<sqlite3* const*>(handle.constData()))
            return std::make_unique<SqliteStatements>(db);
    // Qt names the PostgreSQL handle after libpq's struct, not its typedef.
    if (driverName == u"QPSQL" &&
        (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
        if (pg_conn* connection = *static_cast<pg_conn* const*>(handle.constData()))
            return std::make_unique<PostgresStatements>(connection);
    return nullptr;
}
