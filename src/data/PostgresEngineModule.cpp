// The entry point of the module tf_postgres_engine.so (PostgresEngine.h).
#include "PostgresEngine.h"
#include "PostgresStatements.h"

extern "C" EngineStatements* TfMakePostgresStatements(pg_conn* connection) {
    return new PostgresStatements(connection);
}
