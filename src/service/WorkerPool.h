#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A fixed number of threads that run the statements of the service's callers, one call each at
// a time; connections waiting for a worker cost none (they wait in the queue, not on a thread).
// A call goes to the worker that became idle last: its caches, and those of its database
// connection, are still warm from the call before.
class WorkerPool {
  public:
    explicit WorkerPool(int workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(std::function<void()> task);
    // Runs what is queued, then ends the threads; returns once all have ended.
    void Stop();

  private:
    struct Worker {
        std::condition_variable wake;
        bool woken = false;
    };
    void Work(Worker& self);

    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    std::vector<Worker*> idle_;  // the last to become idle at the back
    bool stopping_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
};
