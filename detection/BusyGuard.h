#pragma once

#include <atomic>
#include <cstdint>

namespace BrushDetection {

// A busy flag that one worker at a time holds. Taking it hands out a ticket; only the holder of
// the current ticket can release it, so a worker whose hold was forcibly ended (it overran) can
// no longer release the guard of the worker that came after it, and the count never drops
// below zero.
class BusyGuard {
public:
    using Ticket = uint64_t;

    bool IsBusy() const { return count_.load() != 0; }
    // Takes the guard if it is free; the ticket is 0 when it was busy.
    Ticket TryTake() {
        int64_t expected = 0;
        if (!count_.compare_exchange_strong(expected, 1)) return 0;
        return ticket_.fetch_add(1) + 1;
    }
    // Releases the guard if `ticket` still holds it. Returns whether it did.
    bool Release(Ticket ticket) {
        if (ticket == 0) return false;
        Ticket current = ticket;
        if (!ticket_.compare_exchange_strong(current, ticket + 1)) return false;
        int64_t held = 1;
        return count_.compare_exchange_strong(held, 0);
    }
    // Frees the guard whoever holds it; the holder's later release does nothing.
    void ForceRelease() {
        ticket_.fetch_add(1);
        count_.store(0);
    }

private:
    std::atomic<int64_t> count_{0};
    std::atomic<Ticket> ticket_{0};
};

}  // namespace BrushDetection
