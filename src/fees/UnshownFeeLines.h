#pragma once

#include <QString>
#include <QStringList>

#include "StudentMonth.h"

// Stored lines of the loaded student month that the grid does not show: those after its last
// line, and those whose fee kind the branch does not list (the fee-line statement finds only
// listed ones). Saving the month would overwrite them unseen.
struct UnshownFeeLines {
    StudentMonth month;
    int stored = 0;             // every stored line of the month
    int beyondGrid = 0;         // listed lines after the grid's last line
    QStringList unlistedKinds;  // the fee kind of each line of an unlisted kind, by kind
    bool operator==(const UnshownFeeLines&) const = default;
};

// What the person is told about the stored lines the grid does not show:
// once when the month is loaded, and when its save is refused.
QString UnshownLinesNotice(const UnshownFeeLines& unshown);
QString UnshownLinesRefusal(const UnshownFeeLines& unshown);
