#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "WorkerConnection.h"

// The database connections of the service's workers: every worker thread has its own, opened on
// its first call and opened anew after a failure of the connection itself (a database that
// was read-only, lost or replaced recovers without a restart). Stopping interrupts the running
// statements of all of them.
class WorkerConnections {
  public:
    WorkerConnections(QString databaseText, QString appDir, StatementBounds bounds);
    ~WorkerConnections();
    WorkerConnections(const WorkerConnections&) = delete;
    WorkerConnections& operator=(const WorkerConnections&) = delete;

    // The calling thread's connection; raises DbError when it cannot be opened, or with the
    // congestion number once the service is stopping.
    WorkerConnection& ForThisThread();

    // Opens one connection and closes it again: raises DbError when the database cannot be used.
    void Check() const;

    // Cuts every running statement short and refuses new ones. Any thread.
    void InterruptAll();

  private:
    class Slot;
    std::unique_ptr<WorkerConnection> Open() const;
    void Forget(WorkerConnection* connection);

    const QString databaseText_;
    const QString appDir_;
    const StatementBounds bounds_;
    std::mutex mutex_;  // guards open_ against interruption while a worker opens or closes
    std::vector<WorkerConnection*> open_;
    std::atomic<bool> stopping_ = false;
};
