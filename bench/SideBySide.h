#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <vector>

// Two sides measured in turns: the medians of each side's turns, and the spread of the ratio
// over the turns (its lower and upper quartile; 0 when not measured in turns).
struct SideBySideTimes {
    double measured;
    double baseline;
    double lowRatio = 0;
    double highRatio = 0;
};

// One line of the performance table: what the program takes beside what it is measured
// against, and the goal the ratio is held to.
struct Figure {
    Figure(QString name, double measured, double baseline, QString unit, double goal,
           bool higherIsBetter = false)
        : Figure(std::move(name), SideBySideTimes{measured, baseline}, std::move(unit), goal,
                 higherIsBetter) {}
    Figure(QString name, const SideBySideTimes& times, QString unit, double goal,
           bool higherIsBetter = false)
        : name(std::move(name)),
          measured(times.measured),
          baseline(times.baseline),
          lowRatio(times.lowRatio),
          highRatio(times.highRatio),
          unit(std::move(unit)),
          goal(goal),
          higherIsBetter(higherIsBetter) {}

    QString name;
    double measured;
    double baseline;
    double lowRatio;
    double highRatio;
    QString unit;  // of both values, e.g. "µs" or "calls/s"
    double goal;   // the largest ratio that meets it (the smallest for calls/s)
    bool higherIsBetter;

    double Ratio() const { return baseline > 0 ? measured / baseline : 0; }
    bool Met() const { return higherIsBetter ? Ratio() >= goal : Ratio() <= goal; }
    // The ratio's quartiles over the turns, "1.10–1.18×"; empty when not measured in turns.
    QString Spread() const {
        return highRatio > 0
                   ? QStringLiteral("%1–%2×").arg(lowRatio, 0, 'f', 2).arg(highRatio, 0, 'f', 2)
                   : QString();
    }
};

// Median microseconds per call of each side. The two run in turns, a batch of calls each, so
// that both meet the same state of the machine; the medians of the turns are answered, with
// the quartiles of the turns' ratios.
SideBySideTimes MicrosecondsSideBySide(const std::function<void()>& measured,
                                       const std::function<void()>& baseline, int callsPerTurn,
                                       int turns = 21);

// The medians of each side's turns (the same number of each, side by side) and the quartiles of
// the turns' ratios.
SideBySideTimes MediansOfTurns(const std::vector<double>& measured,
                               const std::vector<double>& baseline);

// Processor time of the whole process (every thread, the in-process service's too) per call of
// `call`, in microseconds: unlike the wall time, hardly moved by the machine's other load.
double ProcessorMicrosecondsPerCall(const std::function<void()>& call, int calls);

// Calls per second of `call` on each of `threads` threads at once, for about `seconds`.
// makeCall runs on each thread first and answers that thread's call (its own connection).
double CallsPerSecond(int threads, const std::function<std::function<void()>()>& makeCall,
                      double seconds = 1.5);

// Prints the table as Markdown, the same form as in docs/performance.md.
void PrintFigures(const QList<Figure>& figures, const QString& howToRun);
