#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace platform::net {

// Names one request sent by an HttpClient. Copies name the same request; an empty handle names
// none. Every request calls its callback exactly once, on the main thread.
class HttpRequestHandle {
public:
    struct State {
        std::atomic<bool> abortRequested{false};
        std::atomic<bool> finished{false};
        // Wakes the client's network thread; set once, before the handle is shared.
        std::function<void()> wake;
    };

    HttpRequestHandle() = default;
    explicit HttpRequestHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // Cancels the request; its callback, unless it has already run, reports ABORTED. Safe from
    // any thread and any number of times.
    void Abort() const;
    // True once the callback has run.
    bool IsFinished() const { return state_ && state_->finished; }
    bool IsEmpty() const { return !state_; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform::net
