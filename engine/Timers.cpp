/*
 * Runs one-shot callbacks once scene time reaches their due time. Registering appends an entry to
 * a shared list and returns a handle holding just an id, which cancelling and pending queries look
 * up there. The per-frame update takes each due entry out before calling it.
 */
#include "engine/Timers.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Time.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
struct PendingTimer {
    std::uint64_t id;
    double due;
    std::function<void()> onComplete;
};

// Kept in registration order; ids grow with registration, so order is the id order.
std::vector<PendingTimer> gTimers;
std::uint64_t gNextTimerId = 1;

// The id counter keeps its value, so a handle held across a reset cannot match a newer timer.
const bool kReset = ProcessState::OnReset([] { gTimers.clear(); });

auto FindTimer(std::uint64_t aId) {
    return std::find_if(gTimers.begin(), gTimers.end(),
                        [aId](const PendingTimer& t) { return t.id == aId; });
}
} // namespace

void TimerHandle::Cancel() {
    auto it = FindTimer(_id);
    if (it != gTimers.end()) {
        gTimers.erase(it);
    }
}

bool TimerHandle::IsPending() const {
    return FindTimer(_id) != gTimers.end();
}

TimerHandle Timers::After(float aDelay, std::function<void()> aOnComplete) {
    std::uint64_t id = gNextTimerId++;
    gTimers.push_back({id, Time::Now() + std::max(0.0f, aDelay), std::move(aOnComplete)});
    return TimerHandle(id);
}

void Timers::CancelAll() {
    gTimers.clear();
}

std::size_t Timers::PendingCount() {
    return gTimers.size();
}

void Timers::Update() {
    // Only timers registered before this update may fire in it.
    const std::uint64_t registeredBefore = gNextTimerId;
    const double now = Time::Now() + kTimeEpsilon;
    std::uint64_t cursor = 0;
    while (true) {
        // Searches from the front again each round, since a callback may have changed the list.
        // With registeredBefore at 5, a timer added by a callback gets id 5 or higher and waits.
        auto due = std::find_if(gTimers.begin(), gTimers.end(), [&](const PendingTimer& t) {
            return t.id > cursor && t.id < registeredBefore && t.due <= now;
        });
        if (due == gTimers.end()) {
            return;
        }
        cursor = due->id;
        // Moved out before the call, as the callback may reallocate or clear the list that held
        // it.
        std::function<void()> onComplete = std::move(due->onComplete);
        gTimers.erase(due);
        try {
            onComplete();
        } catch (const std::exception& error) {
            Log::Error(std::string("timer callback failed: ") + error.what());
        }
    }
}

} // namespace Engine
