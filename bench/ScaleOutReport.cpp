/*
 * Prints what the runs measured and judges it against the goals. PrintRun shows one run as soon as
 * it is over, PrintCheck shows the state of the tables after the last run, and PrintGoals compares
 * the runs with each other and turns the outcome into one bool. They share the small helpers that
 * turn raw tallies and CPU seconds into rates, milliseconds and cores.
 */
#include "ScaleOutReport.h"

#include <cstdio>

#include "ScaleOutRun.h"
#include "WriteCheck.h"

namespace {

constexpr double StudentLoadGoalMs = 20;
constexpr double SaveGoalMs = 100;
constexpr double ScalingGoal = 3;

double CallsPerSecond(const ScaleOutFigures& run) {
    // A run that was not made has zero seconds, and then the rate is 0 instead of a division by
    // zero.
    return run.seconds > 0 ? double(run.tally.gatewayCalls) / run.seconds : 0;
}

// A percentile of 12500 in the tally is 12.5 ms here.
double Ms(const ScaleOutFigures& run, ClerkTally::Kind kind, double share) {
    return run.tally.Percentile(kind, share) / 1000;
}

// CPU seconds as cores kept busy over the run.
double Cores(const ScaleOutFigures& run, double seconds) {
    // 30 CPU seconds in a run of 20 s are 1.5 cores.
    return run.seconds > 0 ? seconds / run.seconds : 0;
}

// Prints the line and hands back the verdict for the caller to combine. The bound itself still
// meets the goal, so a goal of 0 faults can be met.
bool Goal(const char* name, double value, double goal, bool atMost, const char* unit) {
    const bool met = atMost ? value <= goal : value >= goal;
    std::printf("  %-52s %10.2f %s  goal %s %g %s  %s\n", name, value, unit, atMost ? "≤" : "≥",
                goal, unit, met ? "met" : "MISSED");
    return met;
}

}  // namespace

void PrintRun(const ScaleOutFigures& run) {
    // A failed run has no figures, and the lines below divide by its seconds.
    if (!run.failure.isEmpty()) {
        std::printf("  the run could not be made: %s\n", qPrintable(run.failure));
        return;
    }
    const ClerkTally& t = run.tally;
    std::printf("  %d clerks on %d service copies for %.1f s: %.0f calls/s\n", run.clerks,
                run.instances, run.seconds, CallsPerSecond(run));
    std::printf("  %-22s %8s %9s %9s %9s %9s %7s\n", "work", "count", "per s", "p50 ms", "p90 ms",
                "p99 ms", "calls");
    // The kind's number also picks its name, so KindNames must keep the order of the enum.
    for (int kind = 0; kind < ClerkTally::KindCount; ++kind) {
        const auto k = static_cast<ClerkTally::Kind>(kind);
        const auto count = static_cast<long>(t.Count(k));
        std::printf("  %-22s %8ld %9.1f %9.2f %9.2f %9.2f %7.1f\n", ClerkTally::KindNames[kind],
                    count, double(count) / run.seconds, Ms(run, k, 0.5), Ms(run, k, 0.9),
                    Ms(run, k, 0.99), count ? double(t.Calls(k)) / double(count) : 0.0);
    }
    std::printf("  saves stored %ld (%ld of them retried), refused as changed by another %ld\n",
                t.saves, t.savesRetried, t.savesChanged);
    std::printf(
        "  payments posted %ld (%ld of them retried), refused as changed by another %ld, "
        "nothing open %ld\n",
        t.payments, t.paymentsRetried, t.paymentsChanged, t.nothingOpen);
    for (auto it = t.failures.cbegin(); it != t.failures.cend(); ++it)
        std::printf("  failed %ld×: %s\n", it.value(), qPrintable(it.key()));
    // The machine's total counts idle time too, so 160 core seconds in a run of 20 s mean 8 cores.
    const double machineCores = run.machineTotal / run.seconds;
    std::printf(
        "  CPU in cores: clerks %.2f, services %.2f, PostgreSQL %.2f; the machine %.2f of "
        "%.0f busy (others' work %.2f)\n",
        Cores(run, run.clientCpu), Cores(run, run.serviceCpu), Cores(run, run.databaseCpu),
        Cores(run, run.machineBusy), machineCores,
        Cores(run, run.machineBusy - run.clientCpu - run.serviceCpu - run.databaseCpu));
    std::fflush(stdout);
}

void PrintCheck(const WriteCheck& check) {
    std::printf("The tables after the runs:\n");
    std::printf("  student months saved %ld: saves lost %ld, months not as last saved %ld\n",
                check.monthsSaved, check.savesLost, check.monthsNotAsSaved);
    std::printf(
        "  fee ways whose TFM05 rows do not sum their TFT08 lines %ld, whose PAY_AMT is "
        "not their TFT09 sum %ld\n",
        check.waysNotSummed, check.waysNotPaid);
    std::printf("  fee ways paid %ld: payments lost or unaccounted %ld\n", check.waysPosted,
                check.paymentsLost);
    for (const QString& example : check.examples) std::printf("  %s\n", qPrintable(example));
}

bool PrintGoals(const QList<ScaleOutFigures>& runs, const WriteCheck& check, bool paused) {
    std::printf("Goals:\n");
    bool met = true;
    const ScaleOutFigures* one = nullptr;
    const ScaleOutFigures* most = nullptr;
    // Runs of 1, 2 and 4 copies leave `one` at the first and `most` at the last, in whatever order
    // they were made. One failed run fails the whole before a goal is printed.
    for (const ScaleOutFigures& run : runs) {
        if (!run.failure.isEmpty()) return false;
        if (run.instances == 1) one = &run;
        if (!most || run.instances > most->instances) most = &run;
    }
    if (!most) return false;
    // With &= each goal is worked out and printed even after one was missed; && would stop at the
    // first.
    met &= Goal("p99 of a student load, most copies", Ms(*most, ClerkTally::StudentLoad, 0.99),
                StudentLoadGoalMs, true, "ms");
    met &= Goal("p99 of a 30-line save, most copies", Ms(*most, ClerkTally::Save, 0.99), SaveGoalMs,
                true, "ms");
    // Needs a run of one copy and another of more. 3600 calls/s beside 1200 give 3.00, which just
    // meets the goal.
    if (one && most != one && !paused)
        met &= Goal("calls/s, most copies beside one", CallsPerSecond(*most) / CallsPerSecond(*one),
                    ScalingGoal, false, "×");
    met &= Goal("writes lost or interleaved", double(check.Faults()), 0, true, "");
    return met;
}
