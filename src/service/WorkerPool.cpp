/*
 * Runs posted tasks from one queue on a fixed set of threads. A worker that finds the queue empty
 * parks on its own condition variable, and Post wakes one parked worker at most.
 */
#include "WorkerPool.h"

WorkerPool::WorkerPool(int workers) {
    for (int i = 0; i < workers; ++i) {
        workers_.push_back(std::make_unique<Worker>());
        threads_.emplace_back([this, worker = workers_.back().get()] { Work(*worker); });
    }
}

WorkerPool::~WorkerPool() {
    Stop();
}

void WorkerPool::Post(std::function<void()> task) {
    Worker* idle = nullptr;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (!idle_.empty()) {
            idle = idle_.back();
            // Unlisted by the poster, so with A and B idle in that order, two quick posts wake B,
            // then A.
            idle_.pop_back();
            idle->woken = true;
        }
    }
    if (idle) idle->wake.notify_one();
}

void WorkerPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Worker* idle : idle_) idle->woken = true;
        idle_.clear();
    }
    for (const auto& worker : workers_) worker->wake.notify_one();
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void WorkerPool::Work(Worker& self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The queue is looked at before the stop flag, so queued tasks still run; a woken worker
        // may also find it empty and park again.
        if (!tasks_.empty()) {
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        } else if (stopping_) {
            return;
        } else {
            self.woken = false;
            idle_.push_back(&self);
            self.wake.wait(lock, [&] { return self.woken; });
        }
    }
}
