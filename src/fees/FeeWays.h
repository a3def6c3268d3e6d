#pragma once

#include <QString>

// A fee way as printed and listed outside the fee grid: its digit and what it means.
inline QString FeeWayName(const QString& way) {
    if (way == u"1") return QStringLiteral("1學期");
    if (way == u"2") return QStringLiteral("2每月");
    if (way == u"3") return QStringLiteral("3每期");
    return way;
}

// Where a fee way stands among the three (0, 1, 2); -1 for anything else.
inline int FeeWayIndex(const QString& way) {
    return way == u"1" ? 0 : way == u"2" ? 1 : way == u"3" ? 2 : -1;
}
