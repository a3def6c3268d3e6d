#pragma once

#include <QtGlobal>

// SQLite's memory statistics and heap limit, settings of the whole process. Call either before
// the first connection is opened: SQLite takes the statistics only before it starts. Each
// answers false when it came too late.

// Turns the statistics off. With them on, every statement prepared anywhere takes one
// process-wide mutex, so threads that each hold their own connection slow one another down.
bool SwitchOffSqliteMemoryStatistics();

// Keeps the statistics on and holds the heap of all of SQLite's connections together to
// `bytes`: SQLite enforces the limit only with the statistics on. A statement whose memory
// would pass it fails with "out of memory"; its connection stays usable.
bool BoundSqliteHeap(qint64 bytes);
