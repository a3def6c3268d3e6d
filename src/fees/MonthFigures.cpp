#include "MonthFigures.h"

#include "StudentMonthSnapshot.h"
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

std::array<double, 3> ReadReceived(Gateway& db, const QString& branch, const StudentMonth& key) {
    std::array<double, 3> received{};
    QString sql = StudentMonthPaymentsQuery(branch, key);
    db.OpenResultSet(sql);
    for (auto rs = db.ResultSet(); !rs->Eof(); rs->MoveNext()) {
        const int way = WayIndex(NzText(rs->Field(0)).trimmed());
        if (way >= 0) received[way] = TextValue(NzText(rs->Field(1)));
    }
    db.ReleaseDataObjects();
    return received;
}

MonthFigures FiguresOf(const QList<MonthLine>& lines, const std::array<double, 3>& received) {
    MonthFigures figures = FiguresOfLines(lines);
    figures.received = received;
    figures.hasPayments = figures.Received() != 0;
    return figures;
}

MonthFigures ReadMonthFigures(Gateway& db, const QString& branch, const StudentMonth& key) {
    return FiguresOf(ReadMonthLines(db, branch, key), ReadReceived(db, branch, key));
}
