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

    bool IsBusy() const { return _count.load() != 0; }
    // Takes the guard if it is free; the ticket is 0 when it was busy.
    Ticket TryTake() {
        int64_t expected = 0;
        if (!_count.compare_exchange_strong(expected, 1)) return 0;
        return _ticket.fetch_add(1) + 1;
    }
    // Releases the guard if `ticket` still holds it. Returns whether it did.
    bool Release(Ticket ticket) {
        if (ticket == 0) return false;
        Ticket current = ticket;
        if (!_ticket.compare_exchange_strong(current, ticket + 1)) return false;
        int64_t held = 1;
        return _count.compare_exchange_strong(held, 0);
    }
    // Frees the guard whoever holds it; the holder's later release does nothing.
    void ForceRelease() {
        _ticket.fetch_add(1);
        _count.store(0);
    }

private:
    std::atomic<int64_t> _count{0};
    std::atomic<Ticket> _ticket{0};
};

}  // namespace BrushDetection
