#include "SqliteMemoryStatistics.h"

#include <sqlite3.h>

bool SwitchOffSqliteMemoryStatistics() {
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}
