#pragma once

#include <optional>

#include "data/SqlStatement.h"
#include "data/SqlTokens.h"

// A statement a call sent as text, with the string literals taken out as values where binding
// them cannot change the answer, so that texts differing only in those values share one
// prepared statement. Its Text() is the text received, byte for byte.
//
// A literal becomes a value anywhere in a change, and in a query only after its top-level FROM
// and outside subqueries, because SQLite names a result column after the text of its
// expression. A query joined with UNION, INTERSECT or EXCEPT, and a literal written with a
// prefix (E'..', X'..'), keep their literals.
//
// Nothing for a text that is not one SELECT, INSERT, UPDATE or DELETE to prepare (several
// statements, other kinds, texts that already hold placeholders or casts): it runs as it is.
std::optional<SqlStatement> ReceivedStatement(const QString& sql, SqlDialect dialect);
