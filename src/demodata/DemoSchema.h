#pragma once

#include <QString>

class Gateway;

// Creates the suite's tables from db/schema.sql (built into the program), on PostgreSQL after
// db/postgresql-prelude.sql. Raises DbError when a table already exists.
void CreateDemoSchema(Gateway& db, bool postgresql);

// PostgreSQL: creates the remote service's least-privilege role of
// db/postgresql-service-role.sql under the name `role` (the script's tf_service).
void CreateServiceRole(Gateway& db, const QString& role);
