#pragma once

#include <QMap>
#include <QString>
#include <array>
#include <chrono>
#include <vector>

// What one clerk did in a run: the time of each piece of work by kind, and how the writes
// ended. Kept by the clerk's own thread; the run adds the clerks' tallies together afterwards.
class ClerkTally {
  public:
    enum Kind { ClassChoice, StudentLoad, Save, Receivables, Payment, Notices, KindCount };
    static const std::array<const char*, KindCount> KindNames;

    // Runs `work` and notes its time under `kind`, with the calls it made (how far `calls`
    // counted meanwhile), also when it raises; answers what `work` answered.
    template <typename Work>
    auto Time(Kind kind, const long& calls, Work work) {
        struct Note {
            ClerkTally& tally;
            Kind kind;
            const long& calls;
            long callsBefore = calls;
            std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
            ~Note() {
                tally.Add(kind, std::chrono::steady_clock::now() - start, calls - callsBefore);
            }
        } note{*this, kind, calls};
        return work();
    }
    void Add(Kind kind, std::chrono::steady_clock::duration took, long calls);
    void Merge(const ClerkTally& other);

    std::size_t Count(Kind kind) const { return times_[kind].size(); }
    long Calls(Kind kind) const { return calls_[kind]; }
    // Sorts the times, for Percentile.
    void Sort();
    // The time in microseconds within which `share` (0..1) of the pieces of work of the kind
    // ended.
    double Percentile(Kind kind, double share) const;

    long saves = 0;            // saves stored
    long savesChanged = 0;     // save attempts refused: the month changed since it was shown
    long savesRetried = 0;     // saves stored on a second or later attempt
    long payments = 0;         // payments posted
    long paymentsChanged = 0;  // postings refused: the receivables changed since they were read
    long paymentsRetried = 0;  // payments posted on a second or later attempt
    long nothingOpen = 0;      // payment visits that found nothing open to pay
    long gatewayCalls = 0;     // calls the clerks' programs made through their gateways
    // Failures other than the refusals above, by the message the person was shown.
    QMap<QString, long> failures;

  private:
    std::array<std::vector<double>, KindCount> times_;
    std::array<long, KindCount> calls_{};
};
