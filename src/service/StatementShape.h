#pragma once

#include <QString>
#include <optional>

#include "data/SqlTokens.h"

// A statement with its values taken out: every plain string literal written as '' and every
// number as 0 (a minus sign run into a number where only a value can stand is the number's),
// all else as it stands. Two statements of one shape differ only in their values. Nothing when
// the dialect cannot read the text with certainty.
std::optional<QString> StatementShape(const QString& sql, SqlDialect dialect);
