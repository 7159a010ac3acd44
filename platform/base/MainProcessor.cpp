#include "platform/base/MainProcessor.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace platform {

std::optional<int> KeepProcessorForMainThread() {
#if defined(__linux__)
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof usable, &usable) != 0 || CPU_COUNT(&usable) < 2) return std::nullopt;
    int kept = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &usable)) kept = cpu;
    cpu_set_t main;
    CPU_ZERO(&main);
    CPU_SET(kept, &main);
    if (pthread_setaffinity_np(pthread_self(), sizeof main, &main) != 0) return std::nullopt;
    // New threads take the default attributes: std::thread's, SDL's and the libraries' alike.
    cpu_set_t others = usable;
    CPU_CLR(kept, &others);
    pthread_attr_t defaults;
    bool othersSet = pthread_attr_init(&defaults) == 0;
    if (othersSet) {
        othersSet = pthread_attr_setaffinity_np(&defaults, sizeof others, &others) == 0 &&
                    pthread_setattr_default_np(&defaults) == 0;
        pthread_attr_destroy(&defaults);
    }
    if (!othersSet) {
        // The threads to come would share the main thread's one processor: let it go again.
        pthread_setaffinity_np(pthread_self(), sizeof usable, &usable);
        return std::nullopt;
    }
    return kept;
#else
    return std::nullopt;
#endif
}

}  // namespace platform
