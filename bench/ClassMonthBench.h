#pragma once

#include <QString>
#include <functional>

class Gateway;

// The class overview's work on the benchmark database's class of 50 students.

// Gives every student of the class three fee lines in the month before `feeMonth` ("YYYYMM").
void SeedPreviousMonth(Gateway& db, const QString& feeMonth);

// One 複製上月費用 of the whole class into `feeMonth` through `db`, the month emptied first through
// `direct` (the service runs only the suite's own statements) so that every call writes all 50
// students.
std::function<void()> ClassCopy(Gateway& db, Gateway& direct, const QString& feeMonth);

// The class grid read: the roster and every student's figures of `feeMonth`.
std::function<void()> ClassGridLoad(Gateway& db, const QString& feeMonth);
