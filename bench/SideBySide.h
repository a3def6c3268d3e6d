#pragma once

#include <QList>
#include <QString>
#include <functional>

// One line of the performance table: what the program takes beside what it is measured
// against, and the goal the ratio is held to.
struct Figure {
    Figure(QString name, double measured, double baseline, QString unit, double goal,
           bool higherIsBetter = false)
        : name(std::move(name)),
          measured(measured),
          baseline(baseline),
          unit(std::move(unit)),
          goal(goal),
          higherIsBetter(higherIsBetter) {}

    QString name;
    double measured;
    double baseline;
    QString unit;  // of both values, e.g. "µs" or "calls/s"
    double goal;   // the largest ratio that meets it (the smallest for calls/s)
    bool higherIsBetter;

    double Ratio() const { return baseline > 0 ? measured / baseline : 0; }
    bool Met() const { return higherIsBetter ? Ratio() >= goal : Ratio() <= goal; }
};

// Median microseconds per call of each side. The two run in turns, a batch of calls each, so
// that both meet the same state of the machine; the medians of the turns are answered.
std::pair<double, double> MicrosecondsSideBySide(const std::function<void()>& measured,
                                                 const std::function<void()>& baseline,
                                                 int callsPerTurn, int turns = 21);

// Processor time of the whole process (every thread, the in-process service's too) per call of
// `call`, in microseconds: unlike the wall time, hardly moved by the machine's other load.
double ProcessorMicrosecondsPerCall(const std::function<void()>& call, int calls);

// Calls per second of `call` on each of `threads` threads at once, for about `seconds`.
// makeCall runs on each thread first and answers that thread's call (its own connection).
double CallsPerSecond(int threads, const std::function<std::function<void()>()>& makeCall,
                      double seconds = 1.5);

// Prints the table as Markdown, the same form as in docs/performance.md.
void PrintFigures(const QList<Figure>& figures, const QString& howToRun);
