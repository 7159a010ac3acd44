/*
 * Checks the pool's three ways of running a task: on worker threads, at once on the caller, or
 * held until released. Tasks capture the test's locals by reference, so every threaded test calls
 * WaitIdle before reading them or letting them go.
 */
#include "platform/base/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/base/LogCapture.h"

using platform::ThreadPool;

TEST(ThreadPool, ThreadsRunTasksOnWorkers) {
    ThreadPool pool(2);
    // Written from two workers at once, hence atomic.
    std::atomic<int> done{0};
    std::atomic<bool> offCaller{true};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 50; ++i)
        pool.Submit([&] {
            if (std::this_thread::get_id() == caller) offCaller = false;
            ++done;
        });
    pool.WaitIdle();
    EXPECT_EQ(done.load(), 50);
    EXPECT_TRUE(offCaller.load());
}

TEST(ThreadPool, TwoTasksRunAtTheSameTime) {
    ThreadPool pool(2);
    // If the tasks ran one after the other, the first would wait forever, so a failure shows as a
    // hang.
    std::latch bothStarted(2);
    // Each task waits for the other: this only finishes when they run concurrently.
    pool.Submit([&] { bothStarted.arrive_and_wait(); });
    pool.Submit([&] { bothStarted.arrive_and_wait(); });
    pool.WaitIdle();
    SUCCEED();
}

TEST(ThreadPool, InlineRunsOnTheCaller) {
    ThreadPool pool(2);
    pool.SetMode(ThreadPool::Mode::Inline);
    std::thread::id ranOn;
    pool.Submit([&] { ranOn = std::this_thread::get_id(); });
    // No WaitIdle is needed: an inline Submit returns after the task has run.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(ThreadPool, HeldTasksWaitForRelease) {
    ThreadPool pool(2);
    pool.SetMode(ThreadPool::Mode::Held);
    std::vector<int> order;
    pool.Submit([&] {
        order.push_back(1);
        pool.Submit([&] { order.push_back(3); });
    });
    pool.Submit([&] { order.push_back(2); });
    EXPECT_EQ(pool.HeldCount(), 2);
    EXPECT_TRUE(order.empty());
    // The count includes the task submitted during the release, which joins the back of the queue
    // and so runs after 2.
    EXPECT_EQ(pool.ReleaseHeld(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    // Leaving the held mode hands what is held to the new mode.
    pool.Submit([&] { order.push_back(4); });
    pool.SetMode(ThreadPool::Mode::Inline);
    EXPECT_EQ(pool.HeldCount(), 0);
    EXPECT_EQ(order.back(), 4);
}

TEST(ThreadPool, ATaskThatThrowsIsLoggedAndThePoolGoesOn) {
    platform::LogCapture capture;
    // With a single worker, the second task can run only if that thread outlives the first one's
    // exception.
    ThreadPool pool(1);
    std::atomic<bool> after{false};
    pool.Submit([] { throw std::runtime_error("task failed"); });
    pool.Submit([&] { after = true; });
    pool.WaitIdle();
    EXPECT_TRUE(after.load());
    EXPECT_TRUE(capture.Contains("task failed"));
}
