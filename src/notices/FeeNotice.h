#pragma once

#include <QList>
#include <QString>
#include <array>

// A fee notice holds at most this many lines; the fee screen's frame warns of it.
constexpr int MaxNoticeLines = 12;

// One fee line as the fee screen shows it: texts, amounts formatted.
struct NoticeLine {
    QString kind;
    QString name;
    QString way;
    QString amount;
    QString discount;
    QString total;
    QString remark;
};

// One student's fee month: the lines, the receivable total of each fee way, what has been
// received and what is still open, all formatted as the fee screen's totals.
struct FeeNotice {
    QString studNo;
    QString name;
    QList<NoticeLine> lines;
    QString remark;
    std::array<QString, 3> wayTotals;  // fee ways 1, 2, 3
    QString receivable;
    QString received;
    QString open;
};

// A student month with more lines than a notice holds: named to the person, not printed.
struct LeftOutNotice {
    QString studNo;
    QString name;
    int lines = 0;  // MoreThanShown when the month holds more than the fee screen shows
    static constexpr int MoreThanShown = -1;
};

// The notices of one class in one fee month.
struct NoticeSet {
    QString branch;
    QString classKey;
    QString className;
    QString feeMonth;  // shown form, YYY/MM
    QList<FeeNotice> notices;
    QList<LeftOutNotice> leftOut;
};

// The message that names the student months left out; empty when none was.
QString LeftOutMessage(const NoticeSet& set);
