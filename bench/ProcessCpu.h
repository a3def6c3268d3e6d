#pragma once

#include <QList>

// CPU time as Linux counts it in /proc, for telling where a run's time went.

// User and system CPU seconds a process has used so far; 0 when it is gone.
double ProcessCpuSeconds(qint64 pid);
// The sum over the processes that are still there.
double ProcessesCpuSeconds(const QList<qint64>& pids);

// The whole machine's CPU since boot, in seconds of all cores together.
struct MachineCpu {
    double busy = 0;
    double total = 0;
    static MachineCpu Now();
};
