#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::ui {

// A list of listeners that a widget raises (a button's onClick, a toggle's onValueChanged).
// Listeners may add or remove listeners, or raise the same signal, while it is being raised:
// the raise runs over the listeners present when it began, and skips any removed meanwhile.
template <typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    Signal() = default;
    // A copy (a widget instantiated from a template) starts with no listeners: listeners capture
    // the objects of the original.
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) {
        RemoveAllListeners();
        return *this;
    }

    // Returns an id for RemoveListener. An empty function is ignored (id 0).
    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(listener), true});
        entries_.push_back(entry);
        return entry->id;
    }

    void RemoveListener(ListenerId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                entries_.erase(it);
                return;
            }
        }
    }

    void RemoveAllListeners() {
        for (auto& entry : entries_) entry->alive = false;
        entries_.clear();
    }

    int ListenerCount() const { return static_cast<int>(entries_.size()); }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        // A copy keeps each listener alive while it runs, even when it removes itself.
        const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (entry->alive) entry->listener(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace platform::ui
