#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// A small pool for short worker tasks. Results come back through MainThread::Post. Tests pick a
// mode: Inline runs each task on the submitting thread at once; Held keeps tasks until
// ReleaseHeld runs them on the caller, so a test decides exactly when work "finishes".
// An exception thrown by a task is logged and never leaves the task.
class ThreadPool {
public:
    enum class Mode { Threads, Inline, Held };

    explicit ThreadPool(int workerCount = 3);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    static ThreadPool& Shared();

    void Submit(std::function<void()> task);

    // Leaving Held hands the held tasks to the new mode, so nothing is lost.
    void SetMode(Mode mode);
    Mode GetMode() const;

    // Runs the held tasks on the calling thread in submission order, including tasks they
    // submit while held. Returns how many ran.
    int ReleaseHeld();
    int HeldCount() const;

    // Blocks until no task is queued or running on the workers.
    void WaitIdle();

    int WorkerCount() const { return workerCount_; }

private:
    void StartWorkersLocked();
    void WorkerLoop();
    static void RunGuarded(const std::function<void()>& task);

    const int workerCount_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::deque<std::function<void()>> held_;
    std::vector<std::thread> workers_;
    Mode mode_ = Mode::Threads;
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace platform
