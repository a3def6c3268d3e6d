#pragma once

// Turns SQLite's memory statistics off for the whole process. With them on, every statement
// prepared anywhere takes one process-wide mutex, so threads that each hold their own
// connection slow one another down. Call it before the first connection is opened: SQLite
// takes the setting only before it starts. Answers false when it came too late.
bool SwitchOffSqliteMemoryStatistics();
