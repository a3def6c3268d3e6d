#pragma once

#include <QString>
#include <array>
#include <optional>

#include "FeeLineTable.h"
#include "StudentMonthSnapshot.h"
#include "UnshownFeeLines.h"

class Gateway;

// A student month as the fee screen shows it, read whole: the snapshot a later write compares
// with (read first: whatever is written after it makes that write compare unequal), the lines
// of the kinds the branch lists by fee way and kind, as the grid shows them, the remark, what
// was received per fee way (the payments, TFT09) and the stored lines the grid cannot show.
struct ShownStudentMonth {
    StudentMonthSnapshot stored;
    FeeLineTable table;  // line numbers written; the shown lines from row 1
    QString remark;
    std::array<QString, 3> received{QStringLiteral("0"), QStringLiteral("0"),
                                    QStringLiteral("0")};  // fee ways 1, 2, 3, plain numbers
    std::optional<UnshownFeeLines> unshown;

    // What was received of every fee way, as the received total shows it.
    QString ReceivedTotal() const;
    int LinesInUse() const;
};

ShownStudentMonth ReadShownStudentMonth(Gateway& db, const QString& branch,
                                        const StudentMonth& key);
