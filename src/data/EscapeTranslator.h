#pragma once

#include <QString>

// Rewrites ODBC scalar-function escapes ({FN SUBSTRING(a,1,6)}) into the engine's own SQL
// (SUBSTR(a,1,6)) for the native drivers. String literals are left untouched; an escape that is
// not known raises a DbError rather than reaching the database half-translated.
QString TranslateOdbcEscapes(const QString& sql);
