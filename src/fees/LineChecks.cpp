/*
 * Scans the fee grid for the first line that keeps the month from being saved.
 */
#include "LineChecks.h"

#include "FeeLineTable.h"
#include "FeeWays.h"

std::optional<LineFault> FirstLineFault(const FeeLineTable& table, const QString& unknownName) {
    for (int r = 1; r <= FeeLineTable::MaxFeeLines; ++r) {
        // An empty row is skipped and does not end the scan, so gaps between lines are allowed.
        if (!table.InUse(r)) continue;
        if (FeeWayIndex(table.Cell(r, FeeLineTable::FeeWay)) < 0)
            return LineFault{LineFault::Kind::NoFeeWay, r};
        if (table.Cell(r, FeeLineTable::FeeName) == unknownName)
            return LineFault{LineFault::Kind::UnknownFeeKind, r};
        // Later rows suffice, as an equal kind further up would have been reported from that row.
        for (int s = r + 1; s <= FeeLineTable::MaxFeeLines; ++s)
            if (table.Cell(s, FeeLineTable::FeeKind) == table.Cell(r, FeeLineTable::FeeKind))
                return LineFault{LineFault::Kind::Duplicate, r, s};
    }
    return std::nullopt;
}
