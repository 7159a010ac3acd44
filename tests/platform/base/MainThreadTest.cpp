/*
 * Checks the queue that carries work from other threads to the main one. Post may be called from
 * any thread, and the work waits until RunPending is called. The queue is shared by the whole
 * process, so each test drains what it posts.
 */
#include "platform/base/MainThread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/base/LogCapture.h"

using platform::MainThread;

TEST(MainThread, RunsWorkInPostingOrderAndDefersWorkPostedWhileRunning) {
    std::vector<int> order;
    MainThread::Post([&] {
        order.push_back(1);
        MainThread::Post([&] { order.push_back(4); });
    });
    MainThread::Post([&] { order.push_back(2); });
    std::thread worker([&] { MainThread::Post([&] { order.push_back(3); }); });
    // Joining first fixes the order: the worker's post is surely queued behind the first two.
    worker.join();
    // Work posted during a run waits for the next one, so work that keeps posting itself cannot
    // hold RunPending forever.
    EXPECT_EQ(MainThread::RunPending(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MainThread::PendingCount(), 1);
    EXPECT_EQ(MainThread::RunPending(), 1);
    EXPECT_EQ(order.back(), 4);
}

TEST(MainThread, AThrowingPieceOfWorkDoesNotStopTheRest) {
    platform::LogCapture capture;
    bool ran = false;
    MainThread::Post([] { throw std::runtime_error("broken"); });
    MainThread::Post([&] { ran = true; });
    // The piece that threw counts as run.
    EXPECT_EQ(MainThread::RunPending(), 2);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(capture.Contains("broken"));
}

TEST(MainThread, KnowsWhichThreadIsMain) {
    MainThread::BindToCurrentThread();
    EXPECT_TRUE(MainThread::IsMainThread());
    bool onWorker = true;
    std::thread worker([&] { onWorker = MainThread::IsMainThread(); });
    worker.join();
    EXPECT_FALSE(onWorker);
}
