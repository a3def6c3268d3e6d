/*
 * Gathers times, gateway calls and outcome counts, joins several tallies into one and reads
 * percentiles from it. Sort must come after the last Add or Merge and before Percentile, which
 * picks by position.
 */
#include "ClerkTally.h"

#include <algorithm>
#include <cmath>

// Indexed by Kind, so the order here must be that of the enum.
const std::array<const char*, ClerkTally::KindCount> ClerkTally::KindNames = {
    "class choice",        "student load", "30-line save",
    "payment screen load", "payment",      "notices read"};

void ClerkTally::Add(Kind kind, std::chrono::steady_clock::duration took, long calls) {
    times_[kind].push_back(std::chrono::duration<double, std::micro>(took).count());
    calls_[kind] += calls;
}

void ClerkTally::Merge(const ClerkTally& other) {
    for (int kind = 0; kind < KindCount; ++kind) {
        // Appended unsorted, even when both sides were sorted.
        times_[kind].insert(times_[kind].end(), other.times_[kind].begin(),
                            other.times_[kind].end());
        calls_[kind] += other.calls_[kind];
    }
    saves += other.saves;
    savesChanged += other.savesChanged;
    savesRetried += other.savesRetried;
    payments += other.payments;
    paymentsChanged += other.paymentsChanged;
    paymentsRetried += other.paymentsRetried;
    nothingOpen += other.nothingOpen;
    gatewayCalls += other.gatewayCalls;
    for (auto it = other.failures.cbegin(); it != other.failures.cend(); ++it)
        failures[it.key()] += it.value();
}

void ClerkTally::Sort() {
    for (auto& times : times_) std::sort(times.begin(), times.end());
}

double ClerkTally::Percentile(Kind kind, double share) const {
    const std::vector<double>& times = times_[kind];
    // Besides having no answer, an empty list would give clamp an upper bound below its lower one,
    // which is undefined.
    if (times.empty()) return 0;
    // The nearest rank, counted from 1: of 10 times, a share of 0.95 gives 9.5, rounded up to the
    // tenth. A share of 0 is raised to rank 1.
    const auto rank = static_cast<std::size_t>(std::ceil(share * double(times.size())));
    return times[std::clamp<std::size_t>(rank, 1, times.size()) - 1];
}
