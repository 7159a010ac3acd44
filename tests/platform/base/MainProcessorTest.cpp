#include "platform/base/MainProcessor.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

cpu_set_t Affinity(pthread_t thread) {
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(thread, sizeof set, &set);
    return set;
}

// Each case changes what the whole process does with its threads, so it runs in a child process.
// The main thread ends up alone on one processor, and a thread made afterwards runs anywhere else.
void KeepsOneForTheMainThread() {
    const cpu_set_t before = Affinity(pthread_self());
    const std::optional<int> kept = platform::KeepProcessorForMainThread();
    if (!kept) std::exit(CPU_COUNT(&before) < 2 ? 0 : 1);
    const cpu_set_t main = Affinity(pthread_self());
    if (CPU_COUNT(&main) != 1 || !CPU_ISSET(*kept, &main)) std::exit(2);
    cpu_set_t worker;
    std::thread([&] { worker = Affinity(pthread_self()); }).join();
    if (CPU_ISSET(*kept, &worker) || CPU_COUNT(&worker) != CPU_COUNT(&before) - 1) std::exit(3);
    std::exit(0);
}

// With one processor there is nothing to keep: nothing changes.
void LeavesASingleProcessorAlone() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0) std::exit(4);
    if (platform::KeepProcessorForMainThread()) std::exit(5);
    cpu_set_t worker;
    std::thread([&] { worker = Affinity(pthread_self()); }).join();
    std::exit(CPU_EQUAL(&worker, &one) ? 0 : 6);
}

// A thread made to spin on the main thread's kept processor takes half of it: the main thread,
// spinning too, lets the processor go within a few intervals, runs anywhere after it, and so do
// the threads made before and after.
void LetsGoWhenAnotherThreadTakesIt() {
    const cpu_set_t before = Affinity(pthread_self());
    const std::optional<int> kept = platform::KeepProcessorForMainThread();
    if (!kept) std::exit(CPU_COUNT(&before) < 2 ? 0 : 1);
    std::atomic<bool> stop{false};
    // A worker made while the processor is kept, which runs anywhere else until it is let go.
    std::atomic<bool> check{false}, checked{false};
    cpu_set_t early;
    std::thread earlyWorker([&] {
        while (!check.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        early = Affinity(pthread_self());
        checked = true;
    });
    std::thread rival([&] {
        cpu_set_t same;
        CPU_ZERO(&same);
        CPU_SET(*kept, &same);
        pthread_setaffinity_np(pthread_self(), sizeof same, &same);
        while (!stop.load()) {
        }
    });
    bool letGo = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!letGo && std::chrono::steady_clock::now() < until)
        letGo = platform::LetGoOfContendedMainProcessor(std::chrono::milliseconds(200));
    stop = true;
    rival.join();
    check = true;
    earlyWorker.join();
    if (!letGo) std::exit(7);
    if (!checked || !CPU_EQUAL(&before, &early)) std::exit(11);
    const cpu_set_t main = Affinity(pthread_self());
    if (!CPU_EQUAL(&before, &main)) std::exit(8);
    cpu_set_t worker;
    std::thread([&] { worker = Affinity(pthread_self()); }).join();
    if (!CPU_EQUAL(&before, &worker)) std::exit(9);
    // Let go once: nothing is kept any more.
    std::exit(platform::LetGoOfContendedMainProcessor(std::chrono::milliseconds(0)) ? 10 : 0);
}

}  // namespace

TEST(MainProcessor, TheMainThreadKeepsAProcessorAndLaterThreadsUseTheOthers) {
    EXPECT_EXIT(KeepsOneForTheMainThread(), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(LeavesASingleProcessorAlone(), testing::ExitedWithCode(0), "");
}

TEST(MainProcessor, AKeptProcessorThatAnotherThreadWantsIsLetGo) {
    EXPECT_EXIT(LetsGoWhenAnotherThreadTakesIt(), testing::ExitedWithCode(0), "");
}

TEST(MainProcessor, ContendedMeansWaitingOverAFifthOfTheRunningTimeAndAFrameASecond) {
    constexpr uint64_t ms = 1'000'000, second = 1000 * ms;
    struct Case {
        uint64_t ran, waited, wall;
        bool contended;
    };
    const Case cases[] = {
        {300 * ms, 5 * ms, second, false},    // a quiet machine: a little wait on each wake
        {300 * ms, 90 * ms, second, true},    // another thread's slices between the frames
        {50 * ms, 15 * ms, second, false},    // a resting screen: long waits in share, short in time
        {900 * ms, 150 * ms, second, false},  // busy, and waiting less than a fifth of it
        {900 * ms, 200 * ms, second, true},  {0, 0, second, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsProcessorContended(c.ran, c.waited, c.wall), c.contended) << c.ran << " " << c.waited;
    }
}
