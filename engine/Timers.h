#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

// Handle of a pending one-shot timer; cancelling a fired or cancelled timer does nothing.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::uint64_t aId) : _id(aId) {}
    void Cancel();
    bool IsPending() const;
    explicit operator bool() const { return _id != 0; }

private:
    std::uint64_t _id = 0;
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
