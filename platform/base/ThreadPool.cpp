/*
 * Submitted tasks take one of three routes by mode: run at once on the caller, kept in a held
 * list, or queued for worker threads that start with the first queued task. One mutex guards the
 * mode, both lists and the running count, and is released while a task runs so that tasks may
 * submit more. Destruction lets the workers drain the queue before joining them.
 */
#include "platform/base/ThreadPool.h"

#include <algorithm>
#include <string>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"

namespace platform {

ThreadPool::ThreadPool(int workerCount) : workerCount_(std::max(1, workerCount)) {}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Workers finish what is queued before they stop, so no submitted task is dropped.
    for (std::thread& worker : workers_) worker.join();
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool(3);
    return pool;
}

void ThreadPool::RunGuarded(const std::function<void()>& task) { platform::RunGuarded("a worker task", task); }

void ThreadPool::StartWorkersLocked() {
    if (!workers_.empty()) return;
    workers_.reserve(static_cast<size_t>(workerCount_));
    for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void ThreadPool::Submit(std::function<void()> task) {
    if (!task) return;
    std::unique_lock lock(mutex_);
    switch (mode_) {
        case Mode::Inline:
            lock.unlock();
            RunGuarded(task);
            return;
        case Mode::Held: held_.push_back(std::move(task)); return;
        case Mode::Threads:
            StartWorkersLocked();
            queue_.push_back(std::move(task));
            lock.unlock();
            wake_.notify_one();
            return;
    }
}

void ThreadPool::SetMode(Mode mode) {
    std::deque<std::function<void()>> released;
    {
        std::lock_guard lock(mutex_);
        mode_ = mode;
        if (mode == Mode::Held) return;
        released.swap(held_);
    }
    // Submit locks the same mutex, so the tasks are resubmitted after it is released; a switch to
    // Inline runs them here, on the calling thread.
    for (auto& task : released) Submit(std::move(task));
}

ThreadPool::Mode ThreadPool::GetMode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

int ThreadPool::ReleaseHeld() {
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (held_.empty()) break;
            task = std::move(held_.front());
            held_.pop_front();
        }
        RunGuarded(task);
        ++ran;
    }
    return ran;
}

int ThreadPool::HeldCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(held_.size());
}

void ThreadPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Held tasks are not counted. A task that calls this from a worker would wait forever, since
    // it counts as running itself.
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void ThreadPool::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to do
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the same lock that removes the task, so WaitIdle cannot see an empty queue
        // and a zero count while a task is in between.
        ++running_;
        lock.unlock();
        RunGuarded(task);
        task = nullptr;  // release captures outside the lock
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

}  // namespace platform
