/*
 * Reads through the gateway's one shared result set, so `row` must not open another query on that
 * gateway.
 */
#include "ResultRows.h"

#include "Gateway.h"

void ForEachRow(Gateway& gateway, const SqlStatement& statement,
                const std::function<void(const SharedResultSet&)>& row) {
    gateway.OpenResultSet(statement);
    for (const auto rs = gateway.ResultSet(); !rs->Eof(); rs->MoveNext()) row(*rs);
    gateway.ReleaseDataObjects();
}
