/*
 * Times two callables against each other in alternating turns, measures processor time and
 * throughput over several threads, and prints the figures as a table. The timing functions make
 * unmeasured calls first, which keeps the cost of a first call out of the result. Medians and
 * quartiles are picked by index from sorted turns, so there must be at least one turn, and
 * averages need a call count above zero.
 */
#include "SideBySide.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values: of four, the third.
    return values[values.size() / 2];
}

double MicrosecondsPerCall(const std::function<void()>& call, int calls) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) call();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
}

}  // namespace

SideBySideTimes MicrosecondsSideBySide(const std::function<void()>& measured,
                                       const std::function<void()>& baseline, int callsPerTurn,
                                       int turns) {
    MicrosecondsPerCall(measured, callsPerTurn);  // warm: statements prepared, pages cached
    MicrosecondsPerCall(baseline, callsPerTurn);
    std::vector<double> a, b;
    for (int turn = 0; turn < turns; ++turn) {
        // The sides alternate, so turn n of one list ran next to turn n of the other;
        // MediansOfTurns pairs them by that index.
        a.push_back(MicrosecondsPerCall(measured, callsPerTurn));
        b.push_back(MicrosecondsPerCall(baseline, callsPerTurn));
    }
    return MediansOfTurns(a, b);
}

SideBySideTimes MediansOfTurns(const std::vector<double>& measured,
                               const std::vector<double>& baseline) {
    // Each turn gives its own ratio, 0 where the baseline is not above zero. Of 21 sorted ratios,
    // those at index 5 and 15 are answered as the quartiles.
    std::vector<double> ratios;
    for (size_t turn = 0; turn < measured.size(); ++turn)
        ratios.push_back(baseline[turn] > 0 ? measured[turn] / baseline[turn] : 0);
    std::sort(ratios.begin(), ratios.end());
    return {Median(measured), Median(baseline), ratios[ratios.size() / 4],
            ratios[ratios.size() * 3 / 4]};
}

double ProcessorMicrosecondsPerCall(const std::function<void()>& call, int calls) {
    const auto processorNow = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        // 2 s and 500,000 ns make 2,000,500 µs.
        return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    };
    call();  // warm
    const double start = processorNow();
    for (int i = 0; i < calls; ++i) call();
    return (processorNow() - start) / calls;
}

double CallsPerSecond(int threads, const std::function<std::function<void()>()>& makeCall,
                      double seconds) {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false}, stop{false};
    std::atomic<long long> calls{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            const std::function<void()> call = makeCall();
            call();  // warm
            // Counted only after the warm call, so no thread's setup falls into the timed stretch.
            ++ready;
            while (!go) std::this_thread::yield();
            // A local count, added once at the end, keeps the threads from contending for the
            // shared counter while they are timed.
            long long mine = 0;
            while (!stop) {
                call();
                ++mine;
            }
            calls += mine;
        });
    while (ready < threads) std::this_thread::yield();
    const auto start = Clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& worker : workers) worker.join();
    // Read after the join, because calls under way when stop is set are still finished and
    // counted.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return static_cast<double>(calls) / elapsed;
}

void PrintFigures(const QList<Figure>& figures, const QString& howToRun) {
    std::printf("\n| Figure | Program | Baseline | Ratio | Spread | Goal | How to run |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Figure& f : figures) {
        const char* precision = f.unit == u"calls/s" ? "%.0f %s" : "%.1f %s";
        char measured[64], baseline[64];
        std::snprintf(measured, sizeof measured, precision, f.measured, qUtf8Printable(f.unit));
        std::snprintf(baseline, sizeof baseline, precision, f.baseline, qUtf8Printable(f.unit));
        // Met() compares the unrounded ratio: 1.004 against a goal of at most 1.0 prints as 1.00×
        // and still as missed.
        std::printf("| %s | %s | %s | %.2f× | %s | %s %.1f× %s | `%s` |\n", qUtf8Printable(f.name),
                    measured, baseline, f.Ratio(), qUtf8Printable(f.Spread()),
                    f.higherIsBetter ? "≥" : "≤", f.goal, f.Met() ? "met" : "missed",
                    qUtf8Printable(howToRun));
    }
    std::fflush(stdout);
}
