#pragma once

#include <QString>

#include "SqlTokens.h"

// Rewrites ODBC scalar-function escapes ({FN SUBSTRING(a,1,6)}) into the engine's own SQL
// (SUBSTR(a,1,6)) for the native drivers. Literals, quoted names and comments, read as the
// dialect's engine reads them, are left untouched; an escape that is not known, or a text that
// cannot be read, raises a DbError rather than reaching the database half-translated.
QString TranslateOdbcEscapes(const QString& sql, SqlDialect dialect);
