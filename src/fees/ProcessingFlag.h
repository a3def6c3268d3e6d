#pragma once

#include <QString>

#include "data/SqlStatement.h"

class Gateway;
struct StudentMonth;

// A student's processing flag (TFM06) must be set back when the student's stored "Z1" line
// goes away: saving without it and deleting both do.

// How many "Z1" lines the student month holds in TFT08.
int StoredZ1Lines(Gateway& db, const QString& branch, const StudentMonth& key);

// ResetProcessingFlag: the student's flags of the class go from "Y" to "N", in every month.
SqlStatement ResetProcessingFlag(const QString& branch, const QString& classNo,
                                 const QString& studNo);
