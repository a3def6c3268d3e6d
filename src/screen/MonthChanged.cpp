/*
 * Builds one question from the changed parts and only on Yes reads the fee lines again and then
 * their totals; another answer leaves the screen as it is.
 */
#include "MonthChanged.h"

#include <QStringList>

#include "FeeLines.h"
#include "text/Dialogs.h"

void OfferReading(Dialogs& dialogs, FeeLines& feeLines, StudentMonthParts changed,
                  const QString& work) {
    QStringList parts;
    if (changed.testFlag(StudentMonthPart::Lines)) parts.append(QStringLiteral("應收費用明細"));
    if (changed.testFlag(StudentMonthPart::Summary)) parts.append(QStringLiteral("各收費方式合計"));
    if (changed.testFlag(StudentMonthPart::Payments)) parts.append(QStringLiteral("入帳資料"));
    // With Lines and Payments changed, the brackets read 應收費用明細、入帳資料; work completes the words
    // after 本次未.
    const QString text = QStringLiteral(
                             "此學生本月的費用資料在畫面讀取之後已被他人變更（%1），"
                             "為免覆蓋他人的資料，本次未%2。\r\n\r\n"
                             "是否重新讀取本月資料？（畫面上未存檔的修改將不保留）")
                             .arg(parts.join(u'、'), work);
    if (dialogs.Show(text, QStringLiteral("注意"), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return;
    feeLines.LoadFeeLines();
    feeLines.ComputeTotals();
}
