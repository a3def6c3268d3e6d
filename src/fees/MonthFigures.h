#pragma once

#include <QList>
#include <array>

#include "MonthLines.h"

class Gateway;

// What a student month comes to, as the fee screen totals it: the receivable of each fee way
// (1, 2, 3) from the lines it shows, what was received (its payments), what is still open.
struct MonthFigures {
    int lines = 0;  // every stored line, shown or not
    std::array<double, 3> receivable{};
    std::array<double, 3> received{};
    // Payments are posted: the receivables can no longer change.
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

// What was received of the student month per fee way: its payments, as the fee screen shows.
std::array<double, 3> ReadReceived(Gateway& db, const QString& branch, const StudentMonth& key);
MonthFigures FiguresOf(const QList<MonthLine>& lines, const std::array<double, 3>& received);

// The figures of the student month as stored now.
MonthFigures ReadMonthFigures(Gateway& db, const QString& branch, const StudentMonth& key);
