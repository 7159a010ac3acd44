#pragma once

#include <functional>

namespace platform {

// Work handed to the main thread from anywhere. The engine runs the queue at the start of each
// frame; posted work never runs on the posting thread.
class MainThread {
public:
    // Thread-safe. Work posted while RunPending runs waits for the next call.
    static void Post(std::function<void()> work);
    // Runs, in posting order, everything posted before the call. An exception thrown by one
    // piece of work is logged and the rest still run. Returns how many ran.
    static int RunPending();
    static int PendingCount();

    // True on the thread bound as the main thread: the thread that started the process, or the
    // last one that called BindToCurrentThread (the engine binds its own thread).
    static bool IsMainThread();
    static void BindToCurrentThread();
};

}  // namespace platform
