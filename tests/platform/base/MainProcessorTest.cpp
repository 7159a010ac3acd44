#include "platform/base/MainProcessor.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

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

}  // namespace

TEST(MainProcessor, TheMainThreadKeepsAProcessorAndLaterThreadsUseTheOthers) {
    EXPECT_EXIT(KeepsOneForTheMainThread(), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(LeavesASingleProcessorAlone(), testing::ExitedWithCode(0), "");
}
