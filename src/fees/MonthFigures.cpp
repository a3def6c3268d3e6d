#include "MonthFigures.h"

#include "FeeStatements.h"
#include "data/Gateway.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

namespace {

// The fee way's position, -1 for a way that counts in no sum.
int WayIndex(const QString& way) {
    if (way == u"1") return 0;
    if (way == u"2") return 1;
    if (way == u"3") return 2;
    return -1;
}

// The fee screen's own received-sums text, so that both share one prepared statement and one
// shape at the service.
QString ReceivedStatement(const QString& branch, const StudentMonth& key) {
    return QStringLiteral("SELECT FEE_WAY,SUM(PAY_AMT) FROM TFM05 WHERE BRANCH='") +
           QuoteDoubled(branch) + QStringLiteral("' AND CLASS_NO='") + QuoteDoubled(key.ClassKey) +
           QStringLiteral("' AND STUD_NO='") + QuoteDoubled(key.StudNo) +
           QStringLiteral("' AND FEE_YM='") + QuoteDoubled(key.FeeMonth) +
           QStringLiteral("' GROUP BY FEE_WAY");
}

}  // namespace

// Sums as the fee screen's totals: the first lines it shows, each to whole units.
MonthFigures FiguresOfLines(const QList<MonthLine>& lines) {
    MonthFigures figures;
    figures.lines = static_cast<int>(lines.size());
    int shown = 0;
    for (const MonthLine& line : lines) {
        if (!line.Listed()) {
            figures.hasUnshownLines = true;
            continue;
        }
        if (++shown > MaxShownLines) {
            figures.hasUnshownLines = true;
            continue;
        }
        const int way = WayIndex(line.way);
        if (way >= 0)
            figures.receivable[way] =
                RoundHalfEven(figures.receivable[way] + line.Stored(shown, line.kind).total);
    }
    return figures;
}

MonthFigures ReadMonthFigures(Gateway& db, const QString& branch, const StudentMonth& key) {
    MonthFigures figures = FiguresOfLines(ReadMonthLines(db, branch, key));
    QString sql = ReceivedStatement(branch, key);
    db.OpenResultSet(sql);
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext()) {
        const int way = WayIndex(NzText(rs->Field(0)).trimmed());
        if (way >= 0) figures.received[way] = TextValue(NzText(rs->Field(1)));
    }
    db.ReleaseDataObjects();
    figures.hasPayments = figures.Received() != 0 || PaidAmount(db, branch, key) != 0;
    return figures;
}
