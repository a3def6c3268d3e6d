/*
 * Fixes the look of the fee grid's columns in one table, in the order shown, from the line number
 * to the remark. An entry's position is its grid column, so moving one moves the column.
 */
#include "FeeGridColumns.h"

#include "look/VbColor.h"

const std::array<FeeGridColumn, FeeLineTable::FeeGridColumns>& FeeGridLayout() {
    using namespace ScreenColor;
    const QColor none;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Built on the first call and shared by later ones. Locked is only a background colour here;
    // the flag before it is separate, and the total column has the colour with that flag false.
    static const std::array<FeeGridColumn, FeeLineTable::FeeGridColumns> layout{{
        {QStringLiteral("序號"), 500, centre, 20, true, Locked, none, false, false},
        {QStringLiteral("收費\r項目"), 810, left, 10, false, none, none, true, true},
        {QStringLiteral("費用名稱"), 1890, left, 20, true, Locked, none, true, false},
        {QStringLiteral("1學期\r2每月\r3每期"), 660, centre, 10, false, none, none, true, true},
        {QStringLiteral("應收\r金額"), 900, right, 10, false, none, none, true, true},
        {QStringLiteral("折讓\r金額"), 810, right, 10, false, none, DarkRed, true, true},
        {QStringLiteral("合計"), 1020, right, 20, false, Locked, none, true, true},
        {QStringLiteral("備註"), 2010, left, 20, false, none, none, true, true},
    }};
    return layout;
}
