#pragma once

#include <QString>
#include <QStringList>

#include "data/SqlStatement.h"

#include "StudentMonth.h"

class Gateway;

// The deletion's writes for the month: the processing flag set back when stored "Z1" lines
// exist, the lines (TFT08) and the summary rows of every fee way (TFM05) deleted. Reads what it
// needs (the stored "Z1" lines), so build it in the month's turn (WriteStudentMonth).
SqlStatements StudentMonthDeletion(Gateway& db, const QString& branch, const StudentMonth& key);
