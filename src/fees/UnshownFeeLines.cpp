/*
 * Puts together the two messages about stored fee lines missing from the grid, one for when the
 * month is loaded and one for when its save is refused. Both take their sentences from the same
 * helpers, so counts and kinds read alike, and join them with carriage returns.
 */
#include "UnshownFeeLines.h"

#include "FeeLineTable.h"

namespace {

const QString KeepsTheMonth = QStringLiteral("本月費用不能在此畫面存檔。");

QString BeyondGrid(const UnshownFeeLines& unshown) {
    return QStringLiteral("此學生本月共有 %1 筆費用資料，超過畫面可顯示的 %2 筆，")
        .arg(unshown.stored)
        .arg(FeeLineTable::MaxFeeLines);
}

// The kinds named once each; a line without a kind is named as blank.
QString Unlisted(const UnshownFeeLines& unshown) {
    QStringList kinds;
    // Three lines of kinds A, A and blank give two names, A and 空白, while the count below takes
    // the whole list and says 3: it counts lines, not kinds.
    for (const QString& kind : unshown.unlistedKinds) {
        const QString named = kind.isEmpty() ? QStringLiteral("空白") : kind;
        if (!kinds.contains(named)) kinds.append(named);
    }
    return QStringLiteral("此學生本月有 %1 筆費用資料的費用項目（%2）不在本分校的費用項目中，")
        .arg(unshown.unlistedKinds.size())
        .arg(kinds.join(u'、'));
}

const QString WhatToDo = QStringLiteral("請先在費用項目資料中建立這些費用項目，再重新選擇此學生。");

}  // namespace

QString UnshownLinesNotice(const UnshownFeeLines& unshown) {
    QStringList parts;
    if (unshown.beyondGrid > 0)
        parts.append(BeyondGrid(unshown) +
                     QStringLiteral("只顯示前 %1 筆。").arg(FeeLineTable::MaxFeeLines));
    if (!unshown.unlistedKinds.isEmpty())
        parts.append(Unlisted(unshown) + QStringLiteral("畫面無法顯示。"));
    parts.append(QStringLiteral("為免覆蓋未顯示的資料，") + KeepsTheMonth);
    if (!unshown.unlistedKinds.isEmpty()) parts.append(WhatToDo);
    return parts.join(u'\r');
}

// With nothing unshown the result is empty, whereas the notice still carries its closing sentence.
QString UnshownLinesRefusal(const UnshownFeeLines& unshown) {
    QStringList parts;
    if (unshown.beyondGrid > 0)
        parts.append(BeyondGrid(unshown) + QStringLiteral("存檔會覆蓋未顯示的資料，") +
                     KeepsTheMonth);
    if (!unshown.unlistedKinds.isEmpty()) {
        parts.append(Unlisted(unshown) + QStringLiteral("畫面沒有顯示，存檔會覆蓋這些資料，") +
                     KeepsTheMonth);
        parts.append(WhatToDo);
    }
    return parts.join(u'\r');
}
