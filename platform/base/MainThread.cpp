#include "platform/base/MainThread.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"

namespace platform {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

// Never destroyed: a worker that posts while the process exits (after static destructors have
// started) must still find it.
Queue& TheQueue() {
    static Queue* queue = new Queue;
    return *queue;
}

// Initialised during static start-up, which runs on the process's first thread.
std::atomic<std::thread::id> mainThreadId{std::this_thread::get_id()};

}  // namespace

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.work.push_back(std::move(work));
}

int MainThread::RunPending() {
    Queue& queue = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queue.mutex);
        batch.swap(queue.work);
    }
    for (auto& work : batch) RunGuarded("main-thread work", work);
    return static_cast<int>(batch.size());
}

int MainThread::PendingCount() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return static_cast<int>(queue.work.size());
}

bool MainThread::IsMainThread() { return mainThreadId.load() == std::this_thread::get_id(); }

void MainThread::BindToCurrentThread() { mainThreadId.store(std::this_thread::get_id()); }

}  // namespace platform
