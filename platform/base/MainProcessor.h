#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

// Keeps one processor for the calling thread, the main thread, where the process may run on more
// than one: the main thread runs only there, and every thread made after this call only on the
// others. Linux puts a thread that another wakes on the waker's processor first, and there it
// takes the processor from the waker: a worker the main thread woke mid-frame (a camera picture's
// stretch, the detection's workers, the speed flows) held up the rest of that frame for as long
// as its task ran. The processor kept is the one the thread runs on at the call: the scheduler
// starts a program where it finds room, while a fixed choice (the last one) put every copy of
// the program on the same processor. Call it first thing in main, before any thread is made.
// Returns the processor kept, or nothing where there is only one or the system refuses.
std::optional<int> KeepProcessorForMainThread();

// Main thread, once a frame. About once an `interval`, measures how long the main thread waited
// for its kept processor while it had work; when another program holds that processor (see
// IsProcessorContended) lets it go: the main thread then runs on any processor, and so do the
// process's other threads, those made while it was kept and those to come. True in the call that let go; nothing to do
// without a kept processor.
bool LetGoOfContendedMainProcessor(std::chrono::milliseconds interval = std::chrono::seconds(1));

// Over an interval of `wallNs`, a thread that ran `ranNs` and waited `waitedNs` for its processor
// while ready: contended when it waited more than a fifth of its running time and more than 2%
// of the interval (20 ms a second, over a frame's worth).
bool IsProcessorContended(uint64_t ranNs, uint64_t waitedNs, uint64_t wallNs);

}  // namespace platform
