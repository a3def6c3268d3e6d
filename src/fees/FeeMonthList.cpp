/*
 * Builds the list of fee months around a day, each converted to the shown form.
 */
#include "FeeMonthList.h"

#include "text/RocCalendar.h"

QString ShownMonth(const QDate& date) {
    return SlashYearMonth(AdToRocYearMonth(date.toString(QStringLiteral("yyyyMM"))));
}

QStringList MonthList(const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    QStringList months;
    // Starting at -7 puts n = 0 at entry 7, where CurrentMonthEntry points.
    for (int n = -CurrentMonthEntry; n <= 3; ++n) months.append(ShownMonth(first.addMonths(n)));
    return months;
}
