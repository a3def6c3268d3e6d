/*
 * Words one student's plan as a single line of text for the preview, joining the added lines or
 * the reason for skipping with what was left out.
 */
#include "FillText.h"

#include "FillPlan.h"
#include "fees/FeeWays.h"
#include "text/TextRoutines.h"

QString FillLine(const StudentFill& fill) {
    const QString who = fill.studNo + u' ' + fill.name + QStringLiteral("：");
    QString text;
    if (!fill.Fills()) {
        text = who + QStringLiteral("略過，") + FillSkipText(fill.skip);
    } else {
        QStringList lines;
        for (const MonthLine& line : fill.adds) {
            QString one = line.listedKind + u' ' + line.name + u' ' + FeeWayName(line.way) + u' ' +
                          FormatAmount(line.amount);
            // A discount appears with the sign it is held with, and zero is not mentioned.
            if (line.discount != 0) one += QStringLiteral(" 折讓 ") + FormatAmount(line.discount);
            if (!line.lineRemark.isEmpty()) one += QStringLiteral(" 備註 ") + line.lineRemark;
            lines.append(one);
        }
        text = who + QStringLiteral("寫入 %1 筆：").arg(fill.adds.size()) + lines.join(u'；');
    }
    // Added for skipped students too, so one with nothing to copy still shows which lines were
    // refused.
    if (!fill.leftOut.isEmpty()) text += QStringLiteral("；不複製：") + fill.leftOut.join(u'、');
    return text;
}
