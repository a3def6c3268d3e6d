/*
 * Chooses the engine statements for an open connection by its Qt driver name and native handle.
 */
#include "EngineStatements.h"
#include "PostgresEngine.h"
#include "SqliteStatements.h"

std::unique_ptr<EngineStatements> MakeEngineStatements(const QString& driverName,
                                                       const QVariant& handle) {
    // The cast reads the variant's storage as a pointer, so the stored type's name must match
    // first.
    if (driverName == u"QSQLITE" && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        if (auto* db = *static_cast<sqlite3* const*>(handle.constData()))
            return std::make_unique<SqliteStatements>(db);
    // Qt names the PostgreSQL handle after libpq's struct, not its typedef.
    if (driverName == u"QPSQL" &&
        (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
        if (pg_conn* connection = *static_cast<pg_conn* const*>(handle.constData()))
            return LoadPostgresStatements(connection);
    // Also reached when the handle is null or of another type.
    return nullptr;
}
