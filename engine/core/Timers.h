#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

// Handle of a pending one-shot timer; cancelling a fired or cancelled timer does nothing.
// Cancel and IsPending are O(1).
class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(std::uint32_t aSlot, std::uint64_t aSequence)
        : _slot(aSlot), _sequence(aSequence) {}
    void Cancel();
    bool IsPending() const;
    explicit operator bool() const { return _sequence != 0; }

private:
    std::uint32_t _slot = 0;
    std::uint64_t _sequence = 0; // registration order; 0 for no timer
};

// The one-shot timer facility, on the scaled frame clock.
// - A timer fires at the first update at which Time::Now() >= its start + delay.
// - Timers due in the same update fire in registration order, whatever their due times.
// - A timer registered during an update fires at the next update at the earliest, so a delay of
//   0 never fires inside the call that registered it.
// - What a callback throws is logged at error level; the timer does not fire again and the
//   update goes on with the next due timer.
class Timers {
public:
    // Registers a one-shot timer of aDelay seconds (0 or less: the next update).
    static TimerHandle After(float aDelay, std::function<void()> aOnComplete);
    // Cancels every pending timer of the process.
    static void CancelAll();
    static std::size_t PendingCount();

    // Frame loop only: fires the timers that are due.
    static void Update();
};

} // namespace Engine
