#pragma once

#include <QString>
#include <functional>

#include "SharedResultSet.h"
#include "SqlStatement.h"

class Gateway;

// Runs a query and hands each row of its answer, in order, to `row` (the result set stands on
// that row), then releases the answer.
void ForEachRow(Gateway& gateway, const SqlStatement& statement,
                const std::function<void(const SharedResultSet&)>& row);
