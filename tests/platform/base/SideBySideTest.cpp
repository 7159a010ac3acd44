#include "platform/base/SideBySide.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <latch>
#include <set>
#include <stdexcept>
#include <string>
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

namespace {

// Helpers held in a signal handler, as a helper woken on a processor that others hold: not
// running until let go.
std::atomic<int> parked{0};
std::atomic<bool> letGo{false};

void Park(int) {
    parked.fetch_add(1);
    while (!letGo.load()) {
        const timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr);
    }
}

// The threads of this process other than those in `before`.
std::set<pid_t> NewThreads(const std::set<pid_t>& before) {
    std::set<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const pid_t tid = pid_t(std::stol(entry.path().filename().string()));
        if (!before.count(tid)) found.insert(tid);
    }
    return found;
}

}  // namespace

TEST(SideBySide, StepsWhoseHelpersCannotRunRunOnTheCaller) {
    const std::set<pid_t> before = NewThreads({});
    SideBySide sides(2);
    const std::set<pid_t> helpers = NewThreads(before);
    ASSERT_EQ(helpers.size(), 2u);
    struct sigaction park {
    }, previous{};
    park.sa_handler = Park;
    sigemptyset(&park.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &park, &previous), 0);
    parked = 0;
    letGo = false;
    for (pid_t tid : helpers) ASSERT_EQ(syscall(SYS_tgkill, getpid(), tid, SIGUSR1), 0);
    while (parked.load() < 2) std::this_thread::yield();

    std::thread::id ids[3];
    const std::function<void()> steps[] = {[&] { ids[0] = std::this_thread::get_id(); },
                                           [&] { ids[1] = std::this_thread::get_id(); },
                                           [&] { throw std::runtime_error("third failed"); }};
    EXPECT_THROW(sides.Run(steps), std::runtime_error);
    EXPECT_EQ(ids[0], std::this_thread::get_id());
    EXPECT_EQ(ids[1], std::this_thread::get_id());

    // Let go, the helpers find nothing left of that call and take the next call's steps as ever.
    letGo = true;
    int counts[3] = {0, 0, 0};
    for (int round = 0; round < 200; ++round) {
        const std::function<void()> more[] = {[&] { ++counts[0]; }, [&] { ++counts[1]; }, [&] { ++counts[2]; }};
        sides.Run(more);
    }
    EXPECT_EQ(counts[0], 200);
    EXPECT_EQ(counts[1], 200);
    EXPECT_EQ(counts[2], 200);
    sigaction(SIGUSR1, &previous, nullptr);
}
