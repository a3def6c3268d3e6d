#pragma once

#include <QString>
#include <optional>

class FeeLineTable;

// What keeps a month's lines from being saved: the first offending line in row order decides,
// and a line's fee way is looked at before its fee kind and its duplicates.
struct LineFault {
    enum class Kind {
        NoFeeWay,        // its fee way is not "1", "2" or "3"
        UnknownFeeKind,  // its code was not found: it would be stored, summed and never shown
        Duplicate,       // a later line holds the same fee kind
    };
    Kind kind;
    int row = 0;
    int duplicate = 0;  // for Duplicate: the later line
};

// `unknownName` is what the name cell holds for a code the look-up did not find.
std::optional<LineFault> FirstLineFault(const FeeLineTable& table, const QString& unknownName);
