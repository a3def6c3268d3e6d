#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The entry of MonthList that is the day's own month.
constexpr int CurrentMonthEntry = 7;

// The fee months offered on a day: seven months back to three ahead, the current one at
// entry 7, in the shown form (YY/MM, YYY/MM).
QStringList MonthList(const QDate& today);

// The fee month of a day in the shown form.
QString ShownMonth(const QDate& date);
