#pragma once

class Gateway;

// Creates the suite's tables from db/schema.sql (built into the program), on PostgreSQL after
// db/postgresql-prelude.sql. Raises DbError when a table already exists.
void CreateDemoSchema(Gateway& db, bool postgresql);
