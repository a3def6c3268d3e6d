/*
 * Runs a crowd of clerks, each on its own thread, against freshly started service copies and
 * measures the calls and the CPU used. Every clerk opens its screens first and then waits; only
 * when all have done so are the clock and the CPU marks started and the clerks let go together.
 * After the set time they are told to stop, and the figures are taken once the last thread has
 * ended.
 */
#include "ScaleOutRun.h"

#include <sys/resource.h>

#include <QDir>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "Clerk.h"
#include "ProcessCpu.h"
#include "ServiceFleet.h"
#include "data/Gateway.h"

namespace {

// User and system time of the whole process, threads that have already ended included.
double OwnCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// PostgreSQL's server processes: the services' connections and the server's own helpers.
QList<qint64> DatabaseProcesses(Gateway& admin) {
    // The query's own connection is left out, so reading the list does not count as the services'
    // work.
    QString sql = QStringLiteral("SELECT pid FROM pg_stat_activity WHERE pid <> pg_backend_pid()");
    admin.OpenResultSet(sql);
    QList<qint64> pids;
    for (const auto& row : admin.ResultSet()->Rows()) pids.append(row.at(0).toLongLong());
    admin.ReleaseDataObjects();
    return pids;
}

// The CPU seconds each side has used so far.
struct CpuMark {
    double client, services, database;
    MachineCpu machine;
};
CpuMark Mark(const ServiceFleet& fleet, const QList<qint64>& database) {
    return {OwnCpuSeconds(), ProcessesCpuSeconds(fleet.ProcessIds()), ProcessesCpuSeconds(database),
            MachineCpu::Now()};
}

// Two clerks share a branch: clerk 7 gets branch 3 and the value 1, and with 100 branches clerk
// 200 starts again at branch 0. With the prefix "sc" clerk 7 signs in as sc007.
ClerkDesk DeskOf(const ScaleOutSetup& setup, int run, int clerk) {
    return {setup.branches.at((clerk / 2) % setup.branches.size()),
            clerk % 2,
            QStringLiteral("%1%2").arg(setup.clerkPrefix).arg(clerk, 3, 10, QLatin1Char('0')),
            QString::number(run),
            setup.saveMonth,
            setup.paymentMonth,
            setup.feeKinds};
}

}  // namespace

ScaleOutFigures RunClerks(const ScaleOutSetup& setup, int run, int instances, WriteLedger& ledger,
                          Gateway& admin) {
    ScaleOutFigures figures;
    figures.instances = instances;
    const ServiceFleet fleet(setup.serviceProgram, setup.serviceArguments, instances,
                             setup.firstPort, QDir(setup.appDir).absoluteFilePath(".."));
    if (fleet.Addresses().isEmpty()) {
        figures.failure = QStringLiteral("a service did not start: ") + fleet.Failure();
        return figures;
    }
    // Sized beforehand, so that each thread can write its own element without a lock.
    std::vector<ClerkTally> tallies(setup.clerks);
    std::atomic<int> opened{0};
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::latch ready(setup.clerks);
    std::vector<std::thread> threads;
    for (int n = 0; n < setup.clerks; ++n)
        threads.emplace_back([&, n] {
            // Made on its own thread: the screen's models belong to the thread that uses them.
            Clerk clerk(fleet.Addresses().at(n % instances), setup.appDir, DeskOf(setup, run, n),
                        ledger, 7919u * unsigned(n + 1) + unsigned(instances));
            const bool open = clerk.Open();
            if (open) ++opened;
            // Counted down even when the clerk could not open, else ready.wait() would block
            // forever.
            ready.count_down();
            go.wait(false);
            if (open) clerk.Run(stop, setup.pause);
            tallies[n] = std::move(clerk.Tally());
        });
    ready.wait();
    // Asked only now, when the clerks have opened, and used for both marks so that they compare
    // the same processes.
    const QList<qint64> database = DatabaseProcesses(admin);
    const CpuMark start = Mark(fleet, database);
    const auto began = std::chrono::steady_clock::now();
    go = true;
    go.notify_all();
    std::this_thread::sleep_for(std::chrono::duration<double>(setup.seconds));
    stop = true;
    for (auto& thread : threads) thread.join();
    // Taken after the joins, so the clerks' last work is counted, and before the fleet stops its
    // processes at the return.
    const CpuMark end = Mark(fleet, database);
    figures.clerks = opened;
    // Until the last clerk finished the work it was doing.
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    for (const ClerkTally& tally : tallies) figures.tally.Merge(tally);
    figures.tally.Sort();
    figures.clientCpu = end.client - start.client;
    figures.serviceCpu = end.services - start.services;
    figures.databaseCpu = end.database - start.database;
    figures.machineBusy = end.machine.busy - start.machine.busy;
    figures.machineTotal = end.machine.total - start.machine.total;
    return figures;
}
