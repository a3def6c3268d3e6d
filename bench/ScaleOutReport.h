#pragma once

#include <QList>

struct ScaleOutFigures;
struct WriteCheck;

// The figures of a run as a table, the check of the tables, and the goals.
void PrintRun(const ScaleOutFigures& run);
void PrintCheck(const WriteCheck& check);
// Answers whether every goal was met: the student load's and the save's 99th percentile in the
// run of the most copies, calls/s from one copy to the most (only when the clerks did not pause:
// else their pace sets the rate), no write lost or interleaved.
bool PrintGoals(const QList<ScaleOutFigures>& runs, const WriteCheck& check, bool paused);
