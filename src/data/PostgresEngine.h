#pragma once

#include <memory>

class EngineStatements;
struct pg_conn;

// The PostgreSQL engine statements (PostgresStatements) live in a module of their own, loaded
// the first time a PostgreSQL connection opens: libpq and what it brings (OpenSSL, GnuTLS,
// Kerberos, LDAP) are then already loaded by Qt's driver, and a program on SQLite never loads
// them at all. The module is looked for beside the program, then where the build wrote it.
inline constexpr const char* PostgresEngineModuleName = "tf_postgres_engine.so";

// The engine statements on `connection`; none, with a warning, when the module cannot be
// loaded (the texts then all run through QtSql, correct but slower).
std::unique_ptr<EngineStatements> LoadPostgresStatements(pg_conn* connection);

// The module's entry point, resolved by name.
extern "C" EngineStatements* TfMakePostgresStatements(pg_conn* connection);
