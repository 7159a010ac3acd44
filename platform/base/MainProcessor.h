#pragma once

#include <optional>

namespace platform {

// Keeps one processor for the calling thread, the main thread, where the process may run on more
// than one: the main thread runs only there, and every thread made after this call only on the
// others. Linux puts a thread that another wakes on the waker's processor first, and there it
// takes the processor from the waker: a worker the main thread woke mid-frame (a camera picture's
// stretch, the detection's workers, the speed flows) held up the rest of that frame for as long
// as its task ran. Call it first thing in main, before any thread is made. Returns the processor
// kept, or nothing where there is only one or the system refuses.
std::optional<int> KeepProcessorForMainThread();

}  // namespace platform
