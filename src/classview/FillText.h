#pragma once

#include <QString>

struct StudentFill;

// One student's part of a fill in a line: what will be written, or why he is skipped, and what
// was left out.
QString FillLine(const StudentFill& fill);
