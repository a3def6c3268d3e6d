#pragma once

#include <QString>

// One student's fee month of one class: the key of a student's stored fee lines.
struct StudentMonth {
    QString ClassKey;
    QString FeeMonth;  // "YYYYMM"
    QString StudNo;
    bool operator==(const StudentMonth&) const = default;
};
