#pragma once

#include <QString>

#include "FeeNotice.h"

class Gateway;
class StatusReport;

// Which notices to make: a class in a fee month, all its students or one.
struct NoticeRequest {
    QString classKey;
    QString className;
    QString feeMonth;  // shown form, YY/MM or YYY/MM
    QString studNo;    // empty: every student of the class roster
};

// Reads the class roster of the fee month and each student's fee month exactly as the fee
// screen loads and totals it. Students without fee lines get no notice; a student month with
// more lines than a notice holds is left out and named.
NoticeSet LoadNotices(Gateway& db, const QString& branch, StatusReport& status,
                      const NoticeRequest& request);
