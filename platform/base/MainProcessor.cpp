#include "platform/base/MainProcessor.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Log.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace platform {

namespace {

#if defined(__linux__)
// What the main thread kept, and its last measure of its own running and waiting.
struct Kept {
    bool active = false;
    int cpu = -1;
    cpu_set_t usable;
    std::chrono::steady_clock::time_point sampledAt;
    uint64_t ranNs = 0, waitedNs = 0;
};

Kept& MainKept() {
    static Kept kept;
    return kept;
}

// The calling thread's time on a processor and its time ready but waiting for one, in
// nanoseconds, from the scheduler's own account; false where the kernel keeps none.
bool ReadSchedStat(uint64_t& ranNs, uint64_t& waitedNs) {
    std::ifstream stat("/proc/thread-self/schedstat");
    return static_cast<bool>(stat >> ranNs >> waitedNs);
}

// New threads take the default attributes: std::thread's, SDL's and the libraries' alike.
bool SetDefaultAffinity(const cpu_set_t& set) {
    pthread_attr_t defaults;
    if (pthread_attr_init(&defaults) != 0) return false;
    const bool done = pthread_attr_setaffinity_np(&defaults, sizeof set, &set) == 0 &&
                      pthread_setattr_default_np(&defaults) == 0;
    pthread_attr_destroy(&defaults);
    return done;
}
#endif

}  // namespace

std::optional<int> KeepProcessorForMainThread() {
#if defined(__linux__)
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof usable, &usable) != 0 || CPU_COUNT(&usable) < 2) return std::nullopt;
    int kept = sched_getcpu();
    if (kept < 0 || kept >= CPU_SETSIZE || !CPU_ISSET(kept, &usable)) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &usable)) kept = cpu;
    }
    cpu_set_t main;
    CPU_ZERO(&main);
    CPU_SET(kept, &main);
    if (pthread_setaffinity_np(pthread_self(), sizeof main, &main) != 0) return std::nullopt;
    cpu_set_t others = usable;
    CPU_CLR(kept, &others);
    if (!SetDefaultAffinity(others)) {
        // The threads to come would share the main thread's one processor: let it go again.
        pthread_setaffinity_np(pthread_self(), sizeof usable, &usable);
        return std::nullopt;
    }
    Kept& state = MainKept();
    state.active = true;
    state.cpu = kept;
    state.usable = usable;
    state.sampledAt = std::chrono::steady_clock::now();
    if (!ReadSchedStat(state.ranNs, state.waitedNs)) state.ranNs = state.waitedNs = 0;
    return kept;
#else
    return std::nullopt;
#endif
}

bool IsProcessorContended(uint64_t ranNs, uint64_t waitedNs, uint64_t wallNs) {
    return waitedNs * 5 > ranNs && waitedNs * 50 > wallNs;
}

bool LetGoOfContendedMainProcessor(std::chrono::milliseconds interval) {
#if defined(__linux__)
    Kept& state = MainKept();
    if (!state.active) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - state.sampledAt < interval) return false;
    uint64_t ranNs = 0, waitedNs = 0;
    if (!ReadSchedStat(ranNs, waitedNs)) {
        state.active = false;
        return false;
    }
    const auto wallNs = uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now - state.sampledAt).count());
    const bool contended = IsProcessorContended(ranNs - state.ranNs, waitedNs - state.waitedNs, wallNs);
    state.sampledAt = now;
    state.ranNs = ranNs;
    state.waitedNs = waitedNs;
    if (!contended) return false;
    state.active = false;
    // Every thread of the process, the main thread and those made while it was kept, and those
    // to come run anywhere again.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        // The name is kept alive here: strtol's end points into it.
        const std::string name = task.path().filename().string();
        char* end = nullptr;
        const long tid = std::strtol(name.c_str(), &end, 10);
        if (end != nullptr && *end == '\0') sched_setaffinity(pid_t(tid), sizeof state.usable, &state.usable);
    }
    pthread_setaffinity_np(pthread_self(), sizeof state.usable, &state.usable);
    SetDefaultAffinity(state.usable);
    Log::Info("the main thread's processor " + std::to_string(state.cpu) +
              " is busy with other work: the main thread now runs on any");
    return true;
#else
    (void)interval;
    return false;
#endif
}

}  // namespace platform
