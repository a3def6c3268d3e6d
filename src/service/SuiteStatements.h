#pragma once

#include <QStringList>

#include "data/SqlTokens.h"

// Which statements the service runs.
enum class StatementPolicy {
    Suite,   // only the statements of the suite's programs, with values of their own
    AnyDml,  // any one SELECT, INSERT, UPDATE or DELETE, for installations with other programs
};

// Every statement the suite's programs send, in its shape (StatementShape): its string literals
// written as '' and its numbers as 0.
const QStringList& SuiteStatementShapes();

// True when the text is one of the suite's statements with values of its own.
bool IsSuiteStatement(const QString& sql, SqlDialect dialect);
