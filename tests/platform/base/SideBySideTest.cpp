#include "platform/base/SideBySide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <stdexcept>
#include <thread>

using platform::SideBySide;

TEST(SideBySide, StepsRunAtOnceTheFirstOnTheCaller) {
    SideBySide sides(2);
    std::latch allStarted(3);
    std::thread::id ids[3];
    // Each step waits for the other two: Run returns only if all three ran at the same time.
    auto step = [&](int i) {
        return [&, i] {
            ids[i] = std::this_thread::get_id();
            allStarted.arrive_and_wait();
        };
    };
    const std::function<void()> steps[] = {step(0), step(1), step(2)};
    sides.Run(steps);
    EXPECT_EQ(ids[0], std::this_thread::get_id());
    EXPECT_EQ(std::set<std::thread::id>(std::begin(ids), std::end(ids)).size(), 3u);
}

TEST(SideBySide, EveryCallRunsEachStepOnceAndReturnsAfterAll) {
    SideBySide sides(2);
    int counts[3] = {0, 0, 0};
    // Calls with fewer steps than threads leave the spare helper idle; no step runs twice or late.
    for (int round = 0; round < 2000; ++round) {
        const size_t n = 1 + round % 3;
        const std::function<void()> steps[] = {[&] { ++counts[0]; }, [&] { ++counts[1]; }, [&] { ++counts[2]; }};
        sides.Run(std::span(steps, n));
        ASSERT_EQ(counts[0], round + 1);
    }
    // Of 2000 rounds, two thirds have a second step and one third a third.
    EXPECT_EQ(counts[1], 1333);
    EXPECT_EQ(counts[2], 666);
}

TEST(SideBySide, AStepsExceptionComesBackOnceAllHaveEnded) {
    SideBySide sides(2);
    std::atomic<bool> slowEnded{false};
    const std::function<void()> steps[] = {
        [] {},
        [] { throw std::runtime_error("helper failed"); },
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            slowEnded = true;
        },
    };
    try {
        sides.Run(steps);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "helper failed");
    }
    EXPECT_TRUE(slowEnded.load());
    // The error was handed back once: the next call is clean.
    const std::function<void()> fine[] = {[] {}, [] {}};
    EXPECT_NO_THROW(sides.Run(fine));

    const std::function<void()> tooMany[] = {[] {}, [] {}, [] {}, [] {}};
    EXPECT_THROW(sides.Run(tooMany), std::invalid_argument);
}
