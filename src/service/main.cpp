#include <QCoreApplication>
#include <csignal>
#include <cstdio>

#include "RemoteService.h"
#include "SpareDescriptor.h"
#include "data/DbError.h"
#include "data/SqliteMemoryStatistics.h"
#include "startup/RuntimeFolder.h"

// The remote business object as a program: serves until SIGINT or SIGTERM, then lets the
// calls in progress end.
int main(int argc, char** argv) {
    ProvideRuntimeFolder();
    RaiseDescriptorLimit();
    // Blocked before any thread starts, so every thread leaves the stop signals to sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss} %{type}: %{message}"));
    const auto parsed = ParseServiceArguments(app.arguments(), app.applicationDirPath() + u'/');
    if (const QString* mistake = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "%s\n", qPrintable(*mistake));
        return 2;
    }
    const ServiceSettings& settings = std::get<ServiceSettings>(parsed);
    // The service, unlike the desktop programs, keeps SQLite's statistics on: their cost is
    // lost in a call's, and without them no statement's memory is bounded.
    if (!BoundSqliteHeap(settings.sqliteHeapBytes)) {
        std::fprintf(stderr, "SQLite's heap limit could not be set\n");
        return 1;
    }
    try {
        RemoteService service(settings);
        if (const QString why = service.Start(); !why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
        qInfo().noquote() << "serving" << service.Address();
        int signal = 0;
        sigwait(&stopSignals, &signal);
        qInfo() << "stopping on signal" << signal;
        service.Stop();
    } catch (const DbError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Description()));
        return 1;
    }
    return 0;
}
