/*
 * Hands each worker thread a connection kept in a thread-local slot and lists the open ones, so
 * that a stop can interrupt them from another thread. The slot owns the connection, while the list
 * holds bare pointers. One mutex covers the list and the setting of the stop flag.
 */
#include "WorkerConnections.h"

#include <algorithm>

// Lives as long as its thread and gives its connection back to its owner when the thread ends;
// a thread serves one service only.
class WorkerConnections::Slot {
  public:
    ~Slot() { Reset(); }
    WorkerConnection* Get(WorkerConnections* owner) const {
        return owner == owner_ ? connection_.get() : nullptr;
    }
    void Set(WorkerConnections* owner, std::unique_ptr<WorkerConnection> connection) {
        Reset();
        owner_ = owner;
        connection_ = std::move(connection);
    }
    void Reset() {
        // Taken off the list before it is destroyed: InterruptAll holds the same mutex while it
        // walks the list, so it meets no dead pointer.
        if (connection_) owner_->Forget(connection_.get());
        connection_.reset();
        owner_ = nullptr;
    }

  private:
    WorkerConnections* owner_ = nullptr;
    std::unique_ptr<WorkerConnection> connection_;
};

WorkerConnections::WorkerConnections(QString databaseText, QString appDir, StatementBounds bounds)
    : databaseText_(std::move(databaseText)), appDir_(std::move(appDir)), bounds_(bounds) {}

WorkerConnections::~WorkerConnections() = default;

WorkerConnection& WorkerConnections::ForThisThread() {
    thread_local Slot slot;
    WorkerConnection* connection = slot.Get(this);
    if (connection && connection->Ready()) return *connection;
    // Emptied before opening: if Open throws, the slot holds nothing and the thread's next call
    // tries again.
    slot.Reset();
    std::unique_ptr<WorkerConnection> opened = Open();
    {
        std::lock_guard lock(mutex_);
        // Tested under the lock that also covers the listing: a stop either finds this connection
        // in the list or is seen here.
        if (stopping_)
            throw DbError(DbError::TimeoutNumber, QStringLiteral("the service is stopping"));
        open_.push_back(opened.get());
    }
    connection = opened.get();
    slot.Set(this, std::move(opened));
    return *connection;
}

void WorkerConnections::Check() const {
    Open();
}

void WorkerConnections::InterruptAll() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (WorkerConnection* connection : open_) connection->Interrupt();
}

std::unique_ptr<WorkerConnection> WorkerConnections::Open() const {
    return std::make_unique<WorkerConnection>(databaseText_, appDir_, bounds_);
}

void WorkerConnections::Forget(WorkerConnection* connection) {
    std::lock_guard lock(mutex_);
    open_.erase(std::remove(open_.begin(), open_.end(), connection), open_.end());
}
