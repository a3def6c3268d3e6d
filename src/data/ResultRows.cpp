#include "ResultRows.h"

#include "Gateway.h"

void ForEachRow(Gateway& gateway, const QString& statement,
                const std::function<void(const SharedResultSet&)>& row) {
    QString sql = statement;
    gateway.OpenResultSet(sql);
    for (const auto rs = gateway.ResultSet(); !rs->Eof(); rs->MoveNext()) row(*rs);
    gateway.ReleaseDataObjects();
}
