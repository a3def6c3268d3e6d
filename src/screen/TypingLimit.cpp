#include "TypingLimit.h"

// Every change reaches the box through here: an accepted one is the new bound when it is above
// the limit, so that a text shortened stays that short.
QValidator::State TypingLimit::validate(QString& input, int&) const {
    if (input.size() > longest_) return Invalid;
    longest_ = std::max<qsizetype>(limit_, input.size());
    return Acceptable;
}
