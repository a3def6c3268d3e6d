#pragma once

#include <QString>

#include "data/SqlStatement.h"

#include "StudentMonth.h"

// The fee-line statement: the stored lines of a student month that have a fee kind of the
// branch, by fee way and fee kind.
SqlStatement FeeLineStatement(const QString& branch, const StudentMonth& key);
// The stored lines of a student month whose fee kind the branch does not list, by fee kind.
SqlStatement UnlistedLinesStatement(const QString& branch, const StudentMonth& key);
