#pragma once

#include <cstddef>
#include <deque>

namespace BrushDetection {

// First in, first out, holding at most Size entries: enqueuing past the bound drops the oldest.
// Dropped entries are simply destroyed; values that own resources release them themselves.
template <typename T>
class FixedSizeQueue {
public:
    explicit FixedSizeQueue(int size) : Size(size < 0 ? 0 : size) {}

    void Enqueue(T value) {
        items_.push_back(std::move(value));
        while (static_cast<int>(items_.size()) > Size) items_.pop_front();
    }
    // The oldest entry, removed. Only on a non-empty queue.
    T Dequeue() {
        T front = std::move(items_.front());
        items_.pop_front();
        return front;
    }
    const T& Peek() const { return items_.front(); }
    const T& Back() const { return items_.back(); }
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    const int Size;

private:
    std::deque<T> items_;
};

}  // namespace BrushDetection
