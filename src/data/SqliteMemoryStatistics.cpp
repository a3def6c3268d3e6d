/*
 * Passes process-wide memory settings to SQLite; the heap call answers the previous limit,
 * negative on failure.
 */
#include "SqliteMemoryStatistics.h"

#include <sqlite3.h>

bool SwitchOffSqliteMemoryStatistics() {
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}

bool BoundSqliteHeap(qint64 bytes) {
    if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1) != SQLITE_OK) return false;
    return sqlite3_hard_heap_limit64(bytes) >= 0;
}
