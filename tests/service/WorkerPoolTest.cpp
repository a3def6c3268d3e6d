#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>

#include "WorkerPool.h"

namespace {

// One caller's calls, each after the answer of the one before, go to the worker whose caches are
// warm from the call before, not round the pool.
TEST(WorkerPoolTest, CallsOneAfterAnotherGoToTheWorkerIdleLast) {
    constexpr int Workers = 4;
    WorkerPool pool(Workers);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // every worker waiting
    std::set<std::thread::id> workers;
    for (int call = 0; call < 20; ++call) {
        std::promise<std::thread::id> ran;
        pool.Post([&] { ran.set_value(std::this_thread::get_id()); });
        workers.insert(ran.get_future().get());
        // The worker counts as idle only once it waits again; a busy machine may still hand a
        // call to another now and then.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_LT(workers.size(), std::size_t{Workers});
}

// As many calls run at once as there are workers, and no more; Stop runs what is queued.
TEST(WorkerPoolTest, RunsAsManyAtOnceAsItHasWorkersAndFinishesTheQueue) {
    constexpr int Workers = 3;
    std::atomic<int> running{0}, most{0}, done{0};
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    {
        WorkerPool pool(Workers);
        for (int i = 0; i < 3 * Workers; ++i)
            pool.Post([&] {
                most = std::max(most.load(), ++running);
                released.wait();
                --running;
                ++done;
            });
        while (running < Workers) std::this_thread::yield();
        release.set_value();
        pool.Stop();
    }
    EXPECT_EQ(most, Workers);
    EXPECT_EQ(done, 3 * Workers);
}

}  // namespace
