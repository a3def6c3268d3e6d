#pragma once

#include <QString>

#include "StudentMonth.h"

// The fee-line statement: the stored lines of a student month that have a fee kind of the
// branch, by fee way and fee kind.
QString FeeLineStatement(const QString& branch, const StudentMonth& key);
// The stored lines of a student month whose fee kind the branch does not list, by fee kind.
QString UnlistedLinesStatement(const QString& branch, const StudentMonth& key);
