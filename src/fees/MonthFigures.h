#pragma once

#include <QList>
#include <array>

#include "MonthLines.h"

class Gateway;

// What a student month comes to, as the fee screen totals it: the receivable of each fee way
// (1, 2, 3) from the lines it shows, the received sums of the summary rows, what is still open.
struct MonthFigures {
    int lines = 0;  // every stored line, shown or not
    std::array<double, 3> receivable{};
    std::array<double, 3> received{};
    // Payments are posted (summary rows or TFT09): the receivables can no longer change.
    bool hasPayments = false;
    // Lines the fee screen does not show: a kind the branch does not list, or more than it holds.
    bool hasUnshownLines = false;

    double Receivable() const { return receivable[0] + receivable[1] + receivable[2]; }
    double Received() const { return received[0] + received[1] + received[2]; }
    double Open() const { return Receivable() - Received(); }
    double OpenOf(int way) const { return receivable[way] - received[way]; }
};

// The figures of the stored lines alone (no payments read).
MonthFigures FiguresOfLines(const QList<MonthLine>& lines);

// The figures of the student month as stored now.
MonthFigures ReadMonthFigures(Gateway& db, const QString& branch, const StudentMonth& key);
